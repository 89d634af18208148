// The seam of the access module on Windows: every call it makes into the
// system, so that tests can record which list was asked for which path and
// answer for the system; and the reading and building of lists, which tests
// drive with lists made from SDDL strings.
#ifndef QUORVANE_BASE_FILE_ACCESS_W32_H
#define QUORVANE_BASE_FILE_ACCESS_W32_H

#include "base/file_access.h"

#include <windows.h>

#include <string>
#include <vector>

struct AccessSystemW32 {
  // GetVolumePathNameA and GetVolumeInformationA: the file system flags of
  // the volume that holds path; false when they cannot be read.
  bool (*volumeFlags)(const char *path, DWORD *flags);
  // GetNamedSecurityInfoA with OWNER_ and DACL_SECURITY_INFORMATION: 0 and
  // *descriptor (freed with LocalFree), or the system's error.
  DWORD (*readList)(const char *path, PSECURITY_DESCRIPTOR *descriptor);
  // SetNamedSecurityInfoA with DACL_SECURITY_INFORMATION and
  // PROTECTED_DACL_SECURITY_INFORMATION (protect) or
  // UNPROTECTED_DACL_SECURITY_INFORMATION: 0 or the system's error. A null
  // dacl is the list that lets everyone in.
  DWORD (*writeList)(const char *path, PACL dacl, bool protect);
  // The SID of the user the process runs as (its token's user), as text
  // ("S-1-5-21-..."); false when it cannot be read.
  bool (*currentUser)(std::string *sid);
  // LookupAccountSidA: the account's name ("DOMAIN\name", or the name
  // alone for built-in groups); false when none is known.
  bool (*accountName)(PSID sid, std::string *name);
  // GetFileAttributesA.
  DWORD (*attributes)(const char *path);
  // CreateDirectoryA with the descriptor (null: the folder's default).
  bool (*createFolder)(const char *path, PSECURITY_DESCRIPTOR descriptor);
  // CreateFileA with CREATE_NEW and CloseHandle: a new empty file.
  bool (*createFile)(const char *path);
  // DeleteFileA.
  bool (*removeFile)(const char *path);
  // FindFirstFileA and FindNextFileA: the names directly inside folder.
  std::vector<std::string> (*listFolder)(const char *folder);
  // GetLastError, right after a call of this table that failed.
  DWORD (*lastError)();
};

// The system's own calls.
const AccessSystemW32 &Access_W32System();
// Replaces the seam (tests); returns the one in use before.
AccessSystemW32 Access_SetW32System(const AccessSystemW32 &system);

// Well-known SIDs as text.
#define ACCESS_SID_EVERYONE "S-1-1-0"
#define ACCESS_SID_SYSTEM "S-1-5-18"
#define ACCESS_SID_ADMINS "S-1-5-32-544"
#define ACCESS_SID_USERS "S-1-5-32-545"
#define ACCESS_SID_AUTHENTICATED "S-1-5-11"
#define ACCESS_SID_OWNER_RIGHTS "S-1-3-4"

// The name shown for a SID: the well-known groups by their English names,
// else the system's name for it, else the SID as text.
std::string Access_NameOfSid(PSID sid);

// Who outside scope can read an object with this descriptor, userSid being
// the current user: the readers of its list in list order, each once, and
// whether the list is unprotected (inherits). A null list lets everyone in
// ("Everyone"); an entry that only passes on to new objects does not count;
// a deny entry for the SID or for everyone before an allow entry stops it.
void Access_ReadDescriptor(PSECURITY_DESCRIPTOR descriptor,
                           const std::string &userSid, AccessScope scope,
                           AccessReport *report);

// The private list, as SDDL: protected, full access for userSid, SYSTEM
// and (ACCESS_SCOPE_ADMINS) Administrators, in that order; for a folder
// each entry is inherited by the files and folders made in it.
std::string Access_PrivateSddl(const std::string &userSid, AccessScope scope,
                               bool folder);

// The name of the scratch file that finds out whether a folder's file
// system keeps lists.
#define ACCESS_PROBE_NAME "Quorvane-access-check.tmp"

#endif
