// Files and folders for the person alone on Windows: a folder is made with
// the protected access list of the account's own folder (the current user,
// SYSTEM and Administrators), a file with one for the current user and
// SYSTEM alone. Where the file system keeps no access lists the folder or
// file is made all the same: Options tells the person so.
#include "base/private_files.h"

#include "base/file_access.h"

#include <windows.h>

bool Private_CreateFolder(const std::string &path) {
  if (path.empty()) return false;
  const DWORD before = GetFileAttributesA(path.c_str());
  if (before != INVALID_FILE_ATTRIBUTES)
    return (before & FILE_ATTRIBUTE_DIRECTORY) != 0;
  Access_CreatePrivateFolder(path, ACCESS_SCOPE_ADMINS);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Private_CreateFile(const std::string &path) {
  if (path.empty()) return false;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (CloseHandle(h) == 0) return false;
  // Empty still: nothing of the export is in it before its list is set.
  Access_MakePrivate(path, ACCESS_SCOPE_USER);
  return true;
}
