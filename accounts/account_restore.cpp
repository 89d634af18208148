// Listing an account's copies and putting one in place.
#include "accounts/account_restore.h"

#include "accounts/account_backup.h"
#include "accounts/backup_check.h"
#include "accounts/backup_copies.h"
#include "base/app_paths.h"
#include "base/file_copy.h"
#include "base/folders.h"
#include "base/path_names.h"
#include "base/table_files.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "storage/osfile.h"

#include <functional>

namespace {
long LiveRecords(const std::string &dbf) {
  DATA4 *table = d4open(&Engine, dbf.c_str());
  if (table == nullptr) return -1;
  d4tagSelect(table, nullptr);
  long live = 0;
  for (int rc = d4top(table); rc == r4success; rc = d4skip(table, 1))
    if (d4deleted(table) == 0) ++live;
  d4close(table);
  return live;
}

// One file to put in place: the table's file, the copy's, and the name the
// copy's bytes wait under beside the table.
struct Placement {
  std::string file, copy, waiting;
};

// The placements of one table, in the order they are renamed: memo, index,
// table. The waiting names keep the table's stem, with an extension of
// the STEM.xx$ form that a later restore clears away.
std::vector<Placement> PlacementsOf(const BackupTable &table,
                                    const std::string &copyFolder) {
  const TableFiles &f = table.files;
  const std::string stem = Path_Join(f.folder, f.stem);
  return {{f.fpt, Path_Join(copyFolder, Path_FileName(f.fpt)), stem + ".RF$"},
          {f.cdx, Path_Join(copyFolder, Path_FileName(f.cdx)), stem + ".RC$"},
          {f.dbf, Path_Join(copyFolder, Path_FileName(f.dbf)), stem + ".RD$"}};
}

class Restorer {
 public:
  Restorer(AccountId id, const std::string &name, const BackupTime &now,
           RestoreMode mode)
      : id_(id), name_(name), now_(now), mode_(mode) {}

  // Whether the restore stopped at a kept copy that failed its check.
  bool KeptUnchecked() const { return keptUnchecked_; }

  std::string Run() {
    std::string cause = Prepare();
    if (cause.empty()) cause = KeepCurrent();
    if (cause.empty()) cause = ClearScratch();
    if (cause.empty()) cause = Place(copy_, &placed_);
    if (cause.empty() && !Os_SyncDirectory(account_))
      cause = "the account's folder could not be flushed to the disk";
    if (!cause.empty() && !placed_.empty()) PutBack();
    for (const Placement &p : waiting_)
      if (Os_Exists(p.waiting)) Os_Remove(p.waiting);
    if (cause.empty()) return cause;
    return "The backup could not be restored: " + cause + ".";
  }

 private:
  std::string Prepare() {
    for (const SectionInfo &info : SECTIONS)
      if (Section_IsOpen(info.code))
        return "the " + std::string(info.title) + " table is still open";
    if (!Backup_AccountSet(id_, &set_) || !App_AccountDirectory(id_, &account_))
      return "the account's folder is not known";
    BackupTime t;
    int sequence = 0;
    if (Backup_ParseFolderName(name_, &t, &sequence) != BACKUP_FOLDER_CHECKED)
      return "there is no copy of that name";
    copy_ = Path_Join(set_.folder, name_);
    if (!Folder_Exists(copy_)) return "the copy is not there any more";
    for (const BackupTable &table : set_.tables) {
      const std::string dbf = Path_Join(copy_, Path_FileName(table.files.dbf));
      if (!Os_Exists(dbf)) continue;
      const std::string problem = Backup_CheckTable(dbf, table.tags);
      if (!problem.empty())
        return "the copy of " + Path_FileName(table.files.dbf) + " " + problem;
    }
    return std::string();
  }

  // Settles each table's journal, then keeps the tables as a copy.
  std::string KeepCurrent() {
    for (const BackupTable &table : set_.tables) {
      if (!Os_Exists(table.files.dbf)) continue;
      DATA4 *open = d4open(&Engine, table.files.dbf.c_str());
      if (open != nullptr) d4close(open);
    }
    const BackupResult kept = Backup_MakeCopy(set_, now_);
    if (kept.outcome == BACKUP_FAILED)
      return "the current tables could not be kept as a backup first (" +
             kept.cause + ")";
    current_ = kept.folder;
    std::string moved = MoveKeptJournals(kept.folder);
    if (!moved.empty()) return moved;
    if (kept.outcome == BACKUP_UNCHECKED && mode_ != RESTORE_OVER_DAMAGED) {
      keptUnchecked_ = true;
      return "the copy kept of the current tables failed its check (" +
             kept.cause + "); it is kept apart as " +
             Path_FileName(kept.folder) + ", and the tables are as they were";
    }
    return std::string();
  }

  // A journal the engine kept aside because it did not fit its table (the
  // settling open above may have just done so) belongs to the tables being
  // replaced: it goes into their copy, never beside the restored ones.
  std::string MoveKeptJournals(const std::string &copyFolder) {
    return EachTableFile(Table_IsKeptJournalName, [&](const std::string &name) {
      return Os_Replace(Path_Join(account_, name), Path_Join(copyFolder, name))
                 ? std::string()
                 : "the file " + name +
                       " beside the tables cannot be moved to their copy";
    });
  }

  std::string ClearScratch() {
    return EachTableFile(Table_IsScratchName, [&](const std::string &name) {
      return Os_Remove(Path_Join(account_, name))
                 ? std::string()
                 : "the file " + name + " beside the tables cannot be removed";
    });
  }

  // Hands act each file of the account's folder that match names as one of
  // the tables' (stem, file name); the first message act gives, or "".
  std::string EachTableFile(
      bool (*match)(const std::string &, const std::string &),
      const std::function<std::string(const std::string &)> &act) {
    std::vector<FolderEntry> entries;
    if (!Folder_List(account_, &entries))
      return "the account's folder cannot be read";
    for (const FolderEntry &entry : entries) {
      if (entry.folder) continue;
      for (const BackupTable &table : set_.tables) {
        if (!match(table.files.stem, entry.name)) continue;
        std::string failure = act(entry.name);
        if (!failure.empty()) return failure;
      }
    }
    return std::string();
  }

  // Puts the files of the copy in from in place; the renames done go to
  // done.
  std::string Place(const std::string &from, std::vector<Placement> *done) {
    std::vector<Placement> all;
    for (const BackupTable &table : set_.tables)
      for (const Placement &p : PlacementsOf(table, from))
        if (Os_Exists(p.copy)) all.push_back(p);
    waiting_.insert(waiting_.end(), all.begin(), all.end());
    for (const Placement &p : all)
      if (!File_Copy(p.copy, p.waiting))
        return Path_FileName(p.file) +
               " could not be copied (the disk may be full)";
    if (!Os_SyncDirectory(account_))
      return "the account's folder could not be flushed to the disk";
    for (const Placement &p : all) {
      if (!Os_Replace(p.waiting, p.file))
        return "the copy could not be put in place";
      done->push_back(p);
    }
    return std::string();
  }

  // Undoes the renames of a restore that failed part-way, from the copy
  // kept of the tables as they were.
  void PutBack() {
    std::vector<Placement> again;
    for (const Placement &p : placed_) {
      const std::string kept = Path_Join(current_, Path_FileName(p.file));
      if (!Os_Exists(kept)) {
        Os_Remove(p.file);  // the table had no such file
        continue;
      }
      if (File_Copy(kept, p.waiting)) Os_Replace(p.waiting, p.file);
    }
    Os_SyncDirectory(account_);
  }

  AccountId id_;
  std::string name_;
  BackupTime now_;
  RestoreMode mode_;
  bool keptUnchecked_ = false;
  BackupSet set_;
  std::string account_;
  std::string copy_;
  std::string current_;
  std::vector<Placement> placed_;
  std::vector<Placement> waiting_;
};
}  // namespace

std::vector<BackupCopyInfo> Backup_ListCopies(AccountId id) {
  std::vector<BackupCopyInfo> copies;
  BackupSet set;
  if (!Backup_AccountSet(id, &set)) return copies;
  for (const BackupFolder &folder : Backup_ListFolders(set.folder)) {
    if (folder.kind != BACKUP_FOLDER_CHECKED) continue;
    BackupCopyInfo info{folder.name, folder.time, {}};
    for (size_t i = 0; i < SECTION_COUNT && i < set.tables.size(); ++i) {
      const std::string dbf =
          Path_Join(folder.path, Path_FileName(set.tables[i].files.dbf));
      info.records[i] = Os_Exists(dbf) ? LiveRecords(dbf) : -1;
    }
    copies.push_back(info);
  }
  return copies;
}

std::string Backup_Restore(AccountId id, const std::string &name,
                           const BackupTime &now, RestoreMode mode,
                           bool *keptUnchecked) {
  Restorer restorer(id, name, now, mode);
  std::string result = restorer.Run();
  if (keptUnchecked != nullptr) *keptUnchecked = restorer.KeptUnchecked();
  return result;
}
