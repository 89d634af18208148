// Restoring an account's tables from one of its backup copies.
//
// The list shows each checked copy with its date and the records of each
// section in it. A restore, with the account's section tables closed (an
// open one is refused):
//  1. checks the copy again (it may have been damaged since);
//  2. opens and closes each current table, so that a change journal a cut
//     left beside it is settled into it, and keeps the current tables as a
//     backup of their own (a copy that fails its check is kept all the
//     same, apart: the tables may be damaged, which is why one restores);
//  3. removes every journal and temporary file of the engine still beside
//     the tables (STEM.xx$), so that none of them reaches the restored
//     tables at their next open;
//  4. copies the copy's files beside the tables under names of their own
//     and flushes them, then renames each into place (memo, index, table)
//     and flushes the folder. A rename or the flush that fails puts the
//     tables of step 2 back.
// The front end then opens the account again on the section it showed.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_RESTORE_H
#define QUORVANE_ACCOUNTS_ACCOUNT_RESTORE_H

#include "accounts/backup_stamp.h"
#include "base/app_state.h"
#include "sections/section_catalog.h"

#include <string>
#include <vector>

struct BackupCopyInfo {
  std::string name;  // the copy's folder name, which Backup_Restore takes
  BackupTime time;
  // Live records per section, indexed as SECTIONS; -1 where the copy has
  // no table of the section or it does not open.
  long records[SECTION_COUNT];
};

// The account's checked copies, newest first.
std::vector<BackupCopyInfo> Backup_ListCopies(AccountId id);

// Restores the copy named name at time now; "" when the tables are the
// copy's, else the sentence to show: "The backup could not be restored:
// <cause>." (the tables are then as they were).
std::string Backup_Restore(AccountId id, const std::string &name,
                           const BackupTime &now);

#endif
