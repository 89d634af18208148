// Files and folders for the person alone on Windows. They take the access
// of the folder they are made in; a protected access list would be passed
// here as the security attributes of both calls.
#include "base/private_files.h"

#include <windows.h>

bool Private_CreateFolder(const std::string &path) {
  if (path.empty()) return false;
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Private_CreateFile(const std::string &path) {
  if (path.empty()) return false;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  return CloseHandle(h) != 0;
}
