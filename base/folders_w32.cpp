// Folder entries on Windows.
#include "base/folders.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

bool Folder_List(const std::string &path, std::vector<FolderEntry> *entries) {
  entries->clear();
  WIN32_FIND_DATAA found;
  const std::string pattern = path + "\\*";
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const char *name = found.cFileName;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    entries->push_back(
        {name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  if (!complete) {
    entries->clear();
    return false;
  }
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry &a, const FolderEntry &b) {
              return a.name < b.name;
            });
  return true;
}

bool Folder_Remove(const std::string &path) {
  return RemoveDirectoryA(path.c_str()) != 0;
}

bool Folder_Rename(const std::string &from, const std::string &to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool Folder_Exists(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
