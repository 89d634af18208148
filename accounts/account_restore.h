// Restoring an account's tables from one of its backup copies.
//
// The list shows each checked copy with its date and the records of each
// section in it. A restore, with the account's section tables closed (an
// open one is refused):
//  1. checks the copy again (it may have been damaged since);
//  2. opens and closes each current table, so that a change journal a cut
//     left beside it is settled into it, and keeps the current tables as a
//     backup of their own. A copy of them that fails its check is kept
//     apart, and the restore stops there and says so, the tables left as
//     they are; only when the person has been told and still asks for it
//     (RESTORE_OVER_DAMAGED: the tables may be damaged, which is why one
//     restores) does it go on over them;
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

// What a restore does when the copy kept of the current tables fails its
// check.
enum RestoreMode {
  RESTORE_STOP_IF_DAMAGED,  // stop, and say so (*keptUnchecked is set)
  RESTORE_OVER_DAMAGED      // go on: the person was told and asked for it
};

// Restores the copy named name at time now; "" when the tables are the
// copy's, else the sentence to show: "The backup could not be restored:
// <cause>." (the tables are then as they were). keptUnchecked, when given,
// tells whether it stopped because the copy kept of the current tables
// failed its check.
std::string Backup_Restore(AccountId id, const std::string &name,
                           const BackupTime &now,
                           RestoreMode mode = RESTORE_STOP_IF_DAMAGED,
                           bool *keptUnchecked = nullptr);

#endif
