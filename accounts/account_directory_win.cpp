// Removing a deleted account's directory: every file directly inside it is
// deleted, then the directory itself. Subdirectories are not entered, so a
// directory that holds one stays; the one exception is the program's own
// import folder, which an import that was cut short leaves behind and which
// holds only copies of the tables: it goes with everything in it.
#include "accounts/account_directory_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/app_paths.h"
#include "base/file_copy.h"
#include "sections/import_apply.h"
#include "base/ui_seam.h"

namespace {

// Every path formed here must fit a 260-byte buffer with its terminator.
const size_t PathLimit = MAX_PATH - 1;
const char DirectoryCaption[] = "Directory Info";

bool IsDotEntry(const char *name) {
  return std::string(name) == "." || std::string(name) == "..";
}

// The import's own folder, in any letter case (Windows does not tell them
// apart).
bool IsImportFolder(const std::string &directory, const std::string &name) {
  if (lstrcmpiA(name.c_str(), IMPORT_FOLDER_NAME) != 0) return false;
  const DWORD attributes =
      GetFileAttributesA((directory + "\\" + name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The names directly inside the directory (without "." and ".."); false
// when the search cannot start.
bool ListEntries(const std::string &directory,
                 std::vector<std::string> *names) {
  std::string pattern = directory + "\\*.*";
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    if (!IsDotEntry(entry.cFileName)) names->push_back(entry.cFileName);
  } while (FindNextFileA(search, &entry) != 0);
  FindClose(search);
  return true;
}

bool PathFits(const std::string &path) { return path.size() <= PathLimit; }

void ReportTooLong() {
  Ui_MessageBox(
      "The account directory's path is too long. Nothing was deleted.",
      DirectoryCaption, MB_OK);
}

}  // namespace

bool Account_DirectoryFits(AccountId id) {
  std::string directory;
  if (!App_AccountDirectory(id, &directory)) return false;
  if (!PathFits(directory + "\\*.*")) return false;
  std::vector<std::string> names;
  if (!ListEntries(directory, &names)) return true;  // nothing to form
  for (const std::string &name : names) {
    if (!PathFits(directory + "\\" + name)) return false;
  }
  return true;
}

bool Account_DropDirectory(AccountId id) {
  std::string directory;
  if (!Account_IdValid(id) || !App_AccountDirectory(id, &directory) ||
      !PathFits(directory + "\\*.*"))
    return false;
  std::vector<std::string> names;
  if (!ListEntries(directory, &names)) return false;
  for (const std::string &name : names) {
    if (!PathFits(directory + "\\" + name)) continue;
    if (IsImportFolder(directory, name))
      Folder_RemoveTree(directory + "\\" + name);
    else
      DeleteFileA((directory + "\\" + name).c_str());
  }
  return RemoveDirectoryA(directory.c_str()) != 0;
}

void Account_RemoveDirectory(AccountId id) {
  if (!Account_IdValid(id)) return;
  std::string directory;
  if (!App_AccountDirectory(id, &directory) || !PathFits(directory + "\\*.*")) {
    ReportTooLong();
    return;
  }
  std::vector<std::string> names;
  if (!ListEntries(directory, &names)) {
    Ui_MessageBox("FindFirstFile failed.", nullptr, MB_OK);
    return;
  }
  for (const std::string &name : names) {
    if (!PathFits(directory + "\\" + name)) {
      ReportTooLong();
      return;
    }
  }
  if (Account_DropDirectory(id)) {
    Ui_MessageBox("Account directory successfully deleted.", DirectoryCaption,
                  MB_OK);
  } else {
    Ui_MessageBox("Failed to delete the account directory.", DirectoryCaption,
                  MB_OK);
  }
}
