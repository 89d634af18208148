// What the two platform versions of the access module give its common part
// (file_access.cpp), which orders the work: the scratch-file check first,
// then the folder, then its entries.
#ifndef QUORVANE_BASE_FILE_ACCESS_INTERNAL_H
#define QUORVANE_BASE_FILE_ACCESS_INTERNAL_H

#include "base/file_access.h"

#include <string>
#include <vector>

// Whether path names a folder.
bool Access_PlatformIsFolder(const std::string &path);

// Whether the file system of folder keeps the access lists the program
// sets. When it does not, *report says so (ACCESS_NO_LISTS, for path) and
// the result is false. A check that cannot be made (the folder takes no
// scratch file) counts as kept: the change itself is then read back.
bool Access_PlatformListsKept(const std::string &folder,
                              const std::string &path, AccessReport *report);

// Sets the private list (or mode) on path, reads it back, and puts the old
// one back when the read-back is wider than it.
AccessReport Access_PlatformMakePrivate(const std::string &path,
                                        AccessScope scope);

// The full paths of the entries directly inside folder ("." and ".."
// left out).
std::vector<std::string> Access_PlatformEntries(const std::string &folder);

// Creates folder, with the private list when withList; false (with
// *error the system's code) when it could not be made.
bool Access_PlatformCreateFolder(const std::string &folder, AccessScope scope,
                                 bool withList, unsigned long *error);

#endif
