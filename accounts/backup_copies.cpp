// Making, checking and rotating backup copies.
#include "accounts/backup_copies.h"

#include "accounts/backup_check.h"
#include "base/app_paths.h"
#include "base/file_copy.h"
#include "base/folders.h"
#include "base/path_names.h"
#include "base/private_files.h"
#include "storage/osfile.h"

#include <algorithm>

namespace {
// Backs up a set of tables into dated folders and thins out the old ones. Backup_MakeCopy compares
// the tables with the newest checked copy and, on a difference, fills a folder ending in ".new",
// checks it and renames it, so that the final name records the verdict. Backup_ListFolders reads
// that state back from the folder names, and both making and rotating start from its newest-first
// list. Backup_Rotate also clears ".new" folders whatever their age, so it must not run while a
// copy of the same set is being filled.
std::vector<std::string> FilesOf(const BackupTable &table) {
  return {table.files.dbf, table.files.fpt, table.files.cdx};
}

// Whether the copy in folder holds exactly the tables' files.
bool SameAsCopy(const BackupSet &set, const std::string &folder) {
  for (const BackupTable &table : set.tables) {
    for (const std::string &file : FilesOf(table)) {
      const std::string copy = Path_Join(folder, Path_FileName(file));
      const bool there = Os_Exists(file);
      // A file missing on both sides counts as equal; one gained or lost since the copy counts as
      // a change, just as different bytes do.
      if (there != Os_Exists(copy)) return false;
      if (there && !File_SameBytes(file, copy)) return false;
    }
  }
  return true;
}

// The longest name a copy's folder may get: a stamp, a sequence of up to
// four digits and the longer suffix.
size_t LongestFolderName() {
  // 15 characters of stamp, 5 for "-9999" and 10 for ".unchecked" make 30.
  return Backup_FolderName(BackupTime{}, 9999).size() +
         std::string(BACKUP_SUFFIX_UNCHECKED).size();
}

// Tests the longest path a copy could need before anything is created: folder, separator, 30
// characters of copy name, separator, stem, and 4 for an extension such as ".dbf". Measuring with
// the longer suffix also covers the ".new" name used while writing.
bool PathsFit(const BackupSet &set) {
  for (const BackupTable &table : set.tables) {
    const size_t longest = set.folder.size() + 1 + LongestFolderName() + 1 +
                           table.files.stem.size() + 4;
    if (longest > APP_PATH_MAX) return false;
  }
  return true;
}

BackupResult Failed(const std::string &cause) {
  BackupResult result;
  result.cause = cause;
  return result;
}

// Copies the files into work and checks them; "" or the cause.
std::string Fill(const BackupSet &set, const std::string &work,
                 std::string *problem) {
  // Two kinds of trouble leave by different ways: a returned cause makes the caller delete the
  // folder, while a text in problem lets the copy stay under the ".unchecked" name.
  for (const BackupTable &table : set.tables) {
    for (const std::string &file : FilesOf(table)) {
      if (!Os_Exists(file)) continue;
      if (File_Copy(file, Path_Join(work, Path_FileName(file)))) continue;
      // Whose fault: the table that cannot be read, or the copy's disk.
      OsFile source;
      if (!Os_Open(&source, file, OS_OPEN_READONLY))
        return Path_FileName(file) + " cannot be read";
      Os_Close(&source);
      return Path_FileName(file) +
             " could not be copied (the disk may be full)";
    }
  }
  // The new directory entries are flushed before the check, so a copy that passes is already on
  // the disk when it gets its final name.
  if (!Os_SyncDirectory(work))
    return "the copy could not be flushed to the disk";
  for (const BackupTable &table : set.tables) {
    if (!Os_Exists(table.files.dbf)) continue;
    const std::string name = Path_FileName(table.files.dbf);
    const std::string found =
        Backup_CheckTable(Path_Join(work, name), table.tags);
    if (!found.empty()) {
      *problem = "the copy of " + name;
      *problem += " " + found;
      // The first unsound table settles the verdict for the whole copy, so the later ones are not
      // checked.
      break;
    }
  }
  return std::string();
}
}  // namespace

bool Backup_RootFolder(std::string *path) {
  return App_FilePath(BACKUP_ROOT_NAME, path);
}

std::vector<BackupFolder> Backup_ListFolders(const std::string &setFolder) {
  std::vector<BackupFolder> folders;
  std::vector<FolderEntry> entries;
  // A folder that cannot be listed gives an empty list, the same as a set with no copies yet.
  if (!Folder_List(setFolder, &entries)) return folders;
  for (const FolderEntry &entry : entries) {
    if (!entry.folder) continue;
    BackupFolder folder{entry.name,
                        Path_Join(setFolder, entry.name),
                        {},
                        1,
                        BACKUP_FOLDER_OTHER};
    folder.kind =
        Backup_ParseFolderName(entry.name, &folder.time, &folder.sequence);
    if (folder.kind != BACKUP_FOLDER_OTHER) folders.push_back(folder);
  }
  std::stable_sort(folders.begin(), folders.end(),
                   [](const BackupFolder &a, const BackupFolder &b) {
                     // Within one second the higher sequence is the newer copy, so "-3" comes
                     // before "-2", and that before the name without a sequence.
                     if (Backup_Earlier(a.time, b.time)) return false;
                     if (Backup_Earlier(b.time, a.time)) return true;
                     return a.sequence > b.sequence;
                   });
  return folders;
}

BackupResult Backup_MakeCopy(const BackupSet &set, const BackupTime &now) {
  std::string root;
  if (!Backup_RootFolder(&root))
    return Failed("the program's folder is not known");
  if (!PathsFit(set))
    return Failed(
        "the path of the program's folder is too long for its backups");
  // The root comes first because the set's folder lies inside it.
  if (!Private_CreateFolder(root) || !Private_CreateFolder(set.folder))
    return Failed("the folder " + set.folder + " cannot be made");
  const std::vector<BackupFolder> folders = Backup_ListFolders(set.folder);
  for (const BackupFolder &folder : folders) {
    if (folder.kind != BACKUP_FOLDER_CHECKED) continue;
    // Only the newest checked copy is compared. Tables that changed and then went back to an older
    // copy's contents still get a new copy, so the newest one matches the present state.
    if (!SameAsCopy(set, folder.path)) break;
    BackupResult unchanged;
    unchanged.outcome = BACKUP_UNCHANGED;
    unchanged.folder = folder.path;
    return unchanged;
  }
  int sequence = 1;
  // Looks for the first free sequence, rescanning the list after each step because it is not
  // ordered by rising sequence. The limit of 9999 keeps the name within the four digits that
  // Backup_ParseFolderName accepts and PathsFit has measured.
  for (bool taken = true; taken && sequence < 9999;) {
    taken = false;
    const std::string name = Backup_FolderName(now, sequence);
    for (const BackupFolder &folder : folders) {
      BackupTime t;
      int n = 0;
      Backup_ParseFolderName(folder.name, &t, &n);
      // Rebuilding the name drops any suffix, so "20250314-093005.unchecked" also takes
      // "20250314-093005" and the next copy of that second becomes "-2".
      if (Backup_FolderName(t, n) == name) taken = true;
    }
    if (taken) ++sequence;
  }
  const std::string name = Backup_FolderName(now, sequence);
  const std::string work = Path_Join(set.folder, name + BACKUP_SUFFIX_NEW);
  if (Folder_Exists(work)) Folder_RemoveTree(work);
  if (!Private_CreateFolder(work))
    return Failed("the folder " + work + " cannot be made");
  std::string problem;
  const std::string cause = Fill(set, work, &problem);
  if (!cause.empty()) {
    Folder_RemoveTree(work);
    return Failed(cause);
  }
  BackupResult result;
  result.outcome = problem.empty() ? BACKUP_WRITTEN : BACKUP_UNCHECKED;
  result.cause = problem;
  result.folder = Path_Join(
      set.folder, problem.empty() ? name : name + BACKUP_SUFFIX_UNCHECKED);
  // From this rename on, a name without a suffix is listed as a checked copy, so it must come
  // after Fill. The flush then makes the rename itself last.
  if (!Folder_Rename(work, result.folder) || !Os_SyncDirectory(set.folder)) {
    if (Folder_Exists(work)) Folder_RemoveTree(work);
    if (Folder_Exists(result.folder)) Folder_RemoveTree(result.folder);
    return Failed("the copy could not be put in place");
  }
  return result;
}

void Backup_Rotate(const BackupSet &set, const BackupTime &now,
                   const BackupPolicy &policy) {
  const std::vector<BackupFolder> folders = Backup_ListFolders(set.folder);
  std::vector<BackupTime> times;
  // Runs parallel to times: index i means the same copy in both, and in the answer of
  // Backup_ChooseKept. The pointers lead into folders, which must stay unchanged until the last
  // loop is done.
  std::vector<const BackupFolder *> checked;
  for (const BackupFolder &folder : folders) {
    if (folder.kind == BACKUP_FOLDER_CHECKED) {
      times.push_back(folder.time);
      checked.push_back(&folder);
    } else if (folder.kind == BACKUP_FOLDER_NEW ||
               (folder.kind == BACKUP_FOLDER_UNCHECKED &&
                Backup_UncheckedExpired(folder.time, now, policy))) {
      Folder_RemoveTree(folder.path);
    }
  }
  const std::vector<bool> kept = Backup_ChooseKept(times, now, policy);
  for (size_t i = 0; i < checked.size(); ++i)
    if (!kept[i]) Folder_RemoveTree(checked[i]->path);
  Os_SyncDirectory(set.folder);
}
