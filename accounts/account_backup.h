// The backup at an account's close: after the close's durability point
// (the section table closed), the account's nine tables, each with its memo
// and index file, are copied into the folder Backups\<id>\<date-time> beside
// the program, and Accounts.dbf and Master.dbf into the folder
// Backups\registry\<date-time> when they changed (backup_copies.h has the
// rules of a copy). A copy that
// cannot be written, or fails its check, is told once: "The backup of
// <name> could not be written: <cause>." The tables are only read.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_BACKUP_H
#define QUORVANE_ACCOUNTS_ACCOUNT_BACKUP_H

#include "accounts/backup_copies.h"
#include "accounts/backup_policy.h"
#include "accounts/backup_stamp.h"
#include "base/app_state.h"

#include <string>

// The folder within Backups of the registry's copies.
#define BACKUP_REGISTRY_NAME "registry"

// The set of an account's nine tables (Backups\<id>); false for an id
// that forms no path.
bool Backup_AccountSet(AccountId id, BackupSet *set);
// The set of Accounts.dbf and Master.dbf (Backups\registry).
bool Backup_RegistrySet(BackupSet *set);

// Removes every backup copy of account id (Backups\<id>), as the account
// itself is deleted: a later account given the same id must not find them.
// True when none is left.
bool Backup_ForgetAccount(AccountId id);

// The backup at the close of account id at time now, kept by the account's
// policy (the registry's copies by the default one). The message told (or,
// with tell false, not shown: nothing may wait for an answer at the end of
// the Windows session), or "" when both were written or nothing had
// changed.
std::string Backup_AtClose(AccountId id, const BackupPolicy &policy,
                           const BackupTime &now, bool tell = true);

#endif
