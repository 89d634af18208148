// Folder entries on POSIX systems.
#include "base/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

bool Folder_List(const std::string &path, std::vector<FolderEntry> *entries) {
  entries->clear();
  DIR *dir = ::opendir(path.c_str());
  if (dir == nullptr) return false;
  while (const dirent *entry = ::readdir(dir)) {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st;
    const std::string full = path + "/" + name;
    const bool folder = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries->push_back({name, folder});
  }
  ::closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry &a, const FolderEntry &b) {
              return a.name < b.name;
            });
  return true;
}

bool Folder_Remove(const std::string &path) {
  return ::rmdir(path.c_str()) == 0;
}

bool Folder_Rename(const std::string &from, const std::string &to) {
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool Folder_Exists(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
