// How many backup copies an account keeps: its BackupsKept and BackupDays
// in its section of Quorvane.ini (backup_policy.h has their meaning, their
// defaults and their limits). The program only reads them; a person sets
// them in the file.
#ifndef QUORVANE_ACCOUNTS_BACKUP_SETTING_H
#define QUORVANE_ACCOUNTS_BACKUP_SETTING_H

#include "accounts/backup_policy.h"
#include "base/app_state.h"

// The account's policy; the defaults for a missing or unreadable file,
// section or value, and for an id that is not valid.
BackupPolicy Backup_PolicyLoad(AccountId id);

#endif
