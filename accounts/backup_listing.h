// An account's backup copies as the "Restore Backup" dialog lists them: a
// line per copy with its date and its records, and the records of each
// section of the copy chosen.
#ifndef QUORVANE_ACCOUNTS_BACKUP_LISTING_H
#define QUORVANE_ACCOUNTS_BACKUP_LISTING_H

#include "accounts/account_restore.h"

#include <string>

// "2025-03-14 09:30:05  (42 records)".
std::string Backup_CopyLine(const BackupCopyInfo &copy);

// A line per section, CRLF ended: "WWW logins: 12", and "no table" for one
// the copy does not hold (or that does not open).
std::string Backup_CopyDetails(const BackupCopyInfo &copy);

#endif
