// The access module on POSIX systems, over the mode bits. The owner's side
// is the current user and root (the system's own account, which every
// scope trusts); others are the file's owner when that is someone else,
// its group and everyone. Making a file private takes the group's and
// everyone's bits away and leaves the owner's as they are, so it can never
// widen anything by itself; a file system that answers with another mode
// anyway is read back and put back.
#include "base/file_access_posix.h"

#include "base/file_access_internal.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

int Posix_Stat(const char *path, struct stat *st) { return ::stat(path, st); }
int Posix_Chmod(const char *path, mode_t mode) { return ::chmod(path, mode); }
int Posix_Mkdir(const char *path, mode_t mode) { return ::mkdir(path, mode); }
uid_t Posix_Euid() { return ::geteuid(); }

bool Posix_UserName(uid_t uid, std::string *name) {
  std::vector<char> buffer(4096);
  struct passwd entry;
  struct passwd *found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_name == nullptr) {
    return false;
  }
  *name = found->pw_name;
  return true;
}

bool Posix_GroupName(gid_t gid, std::string *name) {
  std::vector<char> buffer(4096);
  struct group entry;
  struct group *found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->gr_name == nullptr) {
    return false;
  }
  *name = found->gr_name;
  return true;
}

std::vector<std::string> Posix_ListFolder(const char *folder) {
  std::vector<std::string> names;
  DIR *dir = ::opendir(folder);
  if (dir == nullptr) return names;
  while (const struct dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

const AccessSystemPosix kSystem = {
    Posix_Stat,     Posix_Chmod,     Posix_Mkdir,     Posix_Euid,
    Posix_UserName, Posix_GroupName, Posix_ListFolder};
AccessSystemPosix g_system = kSystem;

const mode_t kPermissionBits = 0777;

// Who outside the owner's side can read a file of this stat.
std::vector<std::string> Access_ReadersOf(const struct stat &st) {
  std::vector<std::string> readers;
  const uid_t me = g_system.currentUser();
  std::string name;
  if (st.st_uid != me && st.st_uid != 0 && (st.st_mode & S_IRUSR) != 0) {
    readers.push_back(g_system.userName(st.st_uid, &name)
                          ? name
                          : "user " + std::to_string(st.st_uid));
  }
  if ((st.st_mode & S_IRGRP) != 0) {
    readers.push_back(g_system.groupName(st.st_gid, &name)
                          ? name
                          : "group " + std::to_string(st.st_gid));
  }
  if ((st.st_mode & S_IROTH) != 0) readers.push_back("Everyone");
  return readers;
}

AccessReport Access_ReportOf(const std::string &path, const struct stat &st) {
  AccessReport report;
  report.path = path;
  report.readers = Access_ReadersOf(st);
  report.state = report.readers.empty() ? ACCESS_PRIVATE : ACCESS_SHARED;
  return report;
}

AccessReport Access_ErrorReport(const std::string &path, int error) {
  AccessReport report;
  report.path = path;
  report.state = error == ENOTSUP || error == EOPNOTSUPP ? ACCESS_NO_LISTS
                                                         : ACCESS_UNKNOWN;
  report.error = static_cast<unsigned long>(error);
  return report;
}

}  // namespace

const AccessSystemPosix &Access_PosixSystem() { return kSystem; }

AccessSystemPosix Access_SetPosixSystem(const AccessSystemPosix &system) {
  const AccessSystemPosix previous = g_system;
  g_system = system;
  return previous;
}

AccessReport Access_ReadReaders(const std::string &path, AccessScope scope) {
  (void)scope;  // root is the system's account and the administrators both
  struct stat st;
  if (g_system.statPath(path.c_str(), &st) != 0) {
    return Access_ErrorReport(path, errno);
  }
  return Access_ReportOf(path, st);
}

bool Access_PlatformIsFolder(const std::string &path) {
  struct stat st;
  return g_system.statPath(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Access_PlatformListsKept(const std::string &folder,
                              const std::string &path, AccessReport *report) {
  // The mode bits are always there; a file system that keeps them in its
  // own way is found out by the read-back.
  (void)folder;
  (void)path;
  (void)report;
  return true;
}

AccessReport Access_PlatformMakePrivate(const std::string &path,
                                        AccessScope scope) {
  (void)scope;
  struct stat before;
  if (g_system.statPath(path.c_str(), &before) != 0) {
    return Access_ErrorReport(path, errno);
  }
  // The owner's bits stay as they were: a read-only file stays read-only.
  const mode_t wanted = before.st_mode & S_IRWXU;
  int changeError = 0;
  if (g_system.changeMode(path.c_str(), wanted) != 0) changeError = errno;
  struct stat after;
  if (g_system.statPath(path.c_str(), &after) != 0) {
    return Access_ErrorReport(path, errno);
  }
  const mode_t gained =
      (after.st_mode & kPermissionBits) & ~(before.st_mode & kPermissionBits);
  if (gained != 0) {
    // Wider than it was: the old mode goes back.
    g_system.changeMode(path.c_str(), before.st_mode & 07777);
    if (g_system.statPath(path.c_str(), &after) != 0) {
      return Access_ErrorReport(path, errno);
    }
  }
  AccessReport report = Access_ReportOf(path, after);
  if (report.state == ACCESS_PRIVATE) return report;
  if (changeError == ENOTSUP || changeError == EOPNOTSUPP) {
    return Access_ErrorReport(path, changeError);
  }
  return report;
}

std::vector<std::string> Access_PlatformEntries(const std::string &folder) {
  std::vector<std::string> paths;
  for (const std::string &name : g_system.listFolder(folder.c_str())) {
    std::string path = folder;
    path += '/';
    path += name;
    paths.push_back(path);
  }
  return paths;
}

bool Access_PlatformCreateFolder(const std::string &folder, AccessScope scope,
                                 bool withList, unsigned long *error) {
  (void)scope;
  if (g_system.makeFolder(folder.c_str(), withList ? S_IRWXU : 0777) == 0) {
    return true;
  }
  *error = static_cast<unsigned long>(errno);
  return false;
}
