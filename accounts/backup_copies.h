// Backup copies of a set of tables (an account's nine, or the registry's
// two), each copy a folder of its own inside the set's folder named by the
// date and time it was made (backup_stamp.h).
//
// Invariants:
//  - A copy counts (is listed, restored from, and kept by rotation) only
//    once it has been written whole, flushed, and checked through the
//    engine (backup_check.h): until then its folder ends in ".new", and
//    one that fails the check is renamed to end in ".unchecked" and is
//    never counted.
//  - The tables themselves are only read.
//  - A copy is made only when the tables differ from the newest checked
//    copy: a session that changed nothing adds none.
//  - Rotation (backup_policy.h) removes older copies only after the new one
//    was checked, and never the newest BackupsKept of them.
#ifndef QUORVANE_ACCOUNTS_BACKUP_COPIES_H
#define QUORVANE_ACCOUNTS_BACKUP_COPIES_H

#include "accounts/backup_policy.h"
#include "accounts/backup_stamp.h"
#include "base/table_files.h"

#include <string>
#include <vector>

// The folder of all backups, beside the program.
#define BACKUP_ROOT_NAME "Backups"

// One table of a set, and how many tags its index has.
struct BackupTable {
  TableFiles files;
  int tags;
};

struct BackupSet {
  std::string folder;  // Backups\<id> or Backups\registry
  std::vector<BackupTable> tables;
};

enum BackupOutcome {
  BACKUP_WRITTEN,    // a new checked copy
  BACKUP_UNCHANGED,  // the newest checked copy holds the tables already
  BACKUP_UNCHECKED,  // written, but it failed its check: kept apart
  BACKUP_FAILED      // not written; nothing of it is left
};

struct BackupResult {
  BackupOutcome outcome = BACKUP_FAILED;
  std::string folder;  // the copy that holds the tables (not for FAILED)
  std::string cause;   // for UNCHECKED and FAILED
};

// Backups beside the program; false when the program's folder is not
// known.
bool Backup_RootFolder(std::string *path);

// Makes a copy of the set's tables (their files that exist) at time now.
BackupResult Backup_MakeCopy(const BackupSet &set, const BackupTime &now);

// Removes the set's copies the policy does not keep at now, the unchecked
// copies that are too old, and folders left half-written.
void Backup_Rotate(const BackupSet &set, const BackupTime &now,
                   const BackupPolicy &policy);

struct BackupFolder {
  std::string name;  // the folder's name
  std::string path;
  BackupTime time;
  int sequence;
  BackupFolderKind kind;
};

// The copies' folders of a set, newest first (other folders left out).
std::vector<BackupFolder> Backup_ListFolders(const std::string &setFolder);

#endif
