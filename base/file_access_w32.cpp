// The access module on Windows, over the files' access lists (advapi32).
//
// Reading a list: its allow entries that give a right to read (or to change
// the list or the owner, which gives that right in one step) name its
// readers; entries for the current user, SYSTEM and, in the wider scope,
// Administrators are the owner's side and are left out. Making a file
// private: the old list is kept, the private one set and read back; when
// the read-back grants anyone outside the owner's side something the old
// list did not, the old list is set again. Before any real file is
// touched, a scratch file in the same folder is given the private list and
// read back: a file system that answers success and keeps nothing (Wine
// does, and changes the file's Unix mode on the way) then never sees a
// change to the real files.
#include "base/file_access_w32.h"

#include "base/file_access_internal.h"

#include <aclapi.h>
#include <sddl.h>

#include <map>
#include <string>
#include <vector>

namespace {

bool W32_VolumeFlags(const char *path, DWORD *flags) {
  char root[MAX_PATH + 1] = {};
  if (!GetVolumePathNameA(path, root, sizeof root)) return false;
  return GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, flags,
                               nullptr, 0) != FALSE;
}

DWORD W32_ReadList(const char *path, PSECURITY_DESCRIPTOR *descriptor) {
  return GetNamedSecurityInfoA(
      const_cast<char *>(path), SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr,
      nullptr, nullptr, descriptor);
}

DWORD W32_WriteList(const char *path, PACL dacl, bool protect) {
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      (protect ? PROTECTED_DACL_SECURITY_INFORMATION
               : UNPROTECTED_DACL_SECURITY_INFORMATION);
  return SetNamedSecurityInfoA(const_cast<char *>(path), SE_FILE_OBJECT, what,
                               nullptr, nullptr, dacl, nullptr);
}

bool W32_CurrentUser(std::string *sid) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return false;
  }
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size > 0 ? size : 1);
  bool found = false;
  if (size > 0 &&
      GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    const TOKEN_USER *user = reinterpret_cast<TOKEN_USER *>(buffer.data());
    char *text = nullptr;
    if (ConvertSidToStringSidA(user->User.Sid, &text)) {
      *sid = text;
      LocalFree(text);
      found = true;
    }
  }
  const DWORD error = GetLastError();
  CloseHandle(token);
  SetLastError(error);
  return found;
}

bool W32_AccountName(PSID sid, std::string *name) {
  char account[256] = {};
  char domain[256] = {};
  DWORD accountSize = sizeof account;
  DWORD domainSize = sizeof domain;
  SID_NAME_USE use = SidTypeUnknown;
  if (!LookupAccountSidA(nullptr, sid, account, &accountSize, domain,
                         &domainSize, &use)) {
    return false;
  }
  const bool group = use == SidTypeWellKnownGroup || use == SidTypeAlias;
  *name = group || domain[0] == '\0' ? std::string(account)
                                     : std::string(domain) + "\\" + account;
  return !name->empty();
}

DWORD W32_Attributes(const char *path) { return GetFileAttributesA(path); }

bool W32_CreateFolder(const char *path, PSECURITY_DESCRIPTOR descriptor) {
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
  return CreateDirectoryA(
             path, descriptor != nullptr ? &attributes : nullptr) != FALSE;
}

bool W32_CreateFile(const char *path) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool W32_RemoveFile(const char *path) { return DeleteFileA(path) != FALSE; }

std::vector<std::string> W32_ListFolder(const char *folder) {
  std::vector<std::string> names;
  const std::string pattern = std::string(folder) + "\\*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

DWORD W32_LastError() { return GetLastError(); }

const AccessSystemW32 kSystem = {
    W32_VolumeFlags, W32_ReadList,   W32_WriteList,    W32_CurrentUser,
    W32_AccountName, W32_Attributes, W32_CreateFolder, W32_CreateFile,
    W32_RemoveFile,  W32_ListFolder, W32_LastError};
AccessSystemW32 g_system = kSystem;

// The rights that let a reader in: reading the data (listing a folder), or
// changing the list or the owner, which grants it.
const DWORD kReadRights = FILE_READ_DATA | WRITE_DAC | WRITE_OWNER;

// A descriptor from LocalAlloc, freed when it goes.
struct LocalDescriptor {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  LocalDescriptor() = default;
  LocalDescriptor(const LocalDescriptor &) = delete;
  LocalDescriptor &operator=(const LocalDescriptor &) = delete;
  ~LocalDescriptor() {
    if (descriptor != nullptr) LocalFree(descriptor);
  }
};

std::string SidText(PSID sid) {
  char *text = nullptr;
  if (sid == nullptr || !ConvertSidToStringSidA(sid, &text)) return "";
  std::string result = text;
  LocalFree(text);
  return result;
}

// The access mask with its generic rights spelt out as the file ones.
DWORD FileRights(DWORD mask) {
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE,
                             FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  MapGenericMask(&mask, &mapping);
  return mask;
}

bool Trusted(const std::string &sid, const std::string &userSid,
             AccessScope scope) {
  return sid == userSid || sid == ACCESS_SID_SYSTEM ||
         (scope == ACCESS_SCOPE_ADMINS && sid == ACCESS_SID_ADMINS);
}

// One entry of a list that applies to the object itself: its type, rights
// and SID (the owner's for OWNER RIGHTS); false for an entry of another
// kind or one that only passes on to new objects.
struct ListEntry {
  bool allow;
  DWORD rights;
  PSID sid;
  std::string sidText;
};

bool EntryAt(PACL dacl, DWORD index, PSID owner, ListEntry *entry) {
  void *raw = nullptr;
  if (!GetAce(dacl, index, &raw)) return false;
  const ACE_HEADER *header = static_cast<const ACE_HEADER *>(raw);
  if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) return false;
  if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
      header->AceType != ACCESS_DENIED_ACE_TYPE) {
    return false;
  }
  // Allow and deny entries share one layout.
  ACCESS_ALLOWED_ACE *ace = static_cast<ACCESS_ALLOWED_ACE *>(raw);
  entry->allow = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
  entry->rights = FileRights(ace->Mask);
  entry->sid = reinterpret_cast<PSID>(&ace->SidStart);
  entry->sidText = SidText(entry->sid);
  if (entry->sidText == ACCESS_SID_OWNER_RIGHTS && owner != nullptr) {
    entry->sid = owner;
    entry->sidText = SidText(owner);
  }
  return true;
}

struct ListView {
  bool present = false;  // false: the null list, which lets everyone in
  PACL dacl = nullptr;
  PSID owner = nullptr;
  bool inherits = false;
};

ListView ViewOf(PSECURITY_DESCRIPTOR descriptor) {
  ListView view;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    view.inherits = (control & SE_DACL_PROTECTED) == 0;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) &&
      present && dacl != nullptr) {
    view.present = true;
    view.dacl = dacl;
  }
  PSID owner = nullptr;
  if (GetSecurityDescriptorOwner(descriptor, &owner, &defaulted)) {
    view.owner = owner;
  }
  return view;
}

// The rights each SID outside the owner's side is allowed, deny entries
// not taken off (so that a change is never taken for narrower than it is).
std::map<std::string, DWORD> AllowedRights(PSECURITY_DESCRIPTOR descriptor,
                                           const std::string &userSid,
                                           AccessScope scope) {
  std::map<std::string, DWORD> rights;
  const ListView view = ViewOf(descriptor);
  if (!view.present) {
    rights[ACCESS_SID_EVERYONE] = FILE_ALL_ACCESS;
    return rights;
  }
  for (DWORD i = 0; i < view.dacl->AceCount; ++i) {
    ListEntry entry;
    if (!EntryAt(view.dacl, i, view.owner, &entry) || !entry.allow) continue;
    if (Trusted(entry.sidText, userSid, scope)) continue;
    rights[entry.sidText] |= entry.rights;
  }
  return rights;
}

// Whether after grants anyone outside the owner's side a right before did
// not, or takes entries from the folder above where before did not.
bool Wider(PSECURITY_DESCRIPTOR before, PSECURITY_DESCRIPTOR after,
           const std::string &userSid, AccessScope scope) {
  if (!ViewOf(before).inherits && ViewOf(after).inherits) return true;
  const std::map<std::string, DWORD> old =
      AllowedRights(before, userSid, scope);
  for (const auto &granted : AllowedRights(after, userSid, scope)) {
    const auto found = old.find(granted.first);
    const DWORD had = found == old.end() ? 0 : found->second;
    if ((granted.second & ~had) != 0) return true;
  }
  return false;
}

AccessReport ErrorReport(const std::string &path, DWORD error) {
  AccessReport report;
  report.path = path;
  report.state = error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION
                     ? ACCESS_NO_LISTS
                     : ACCESS_UNKNOWN;
  report.error = error;
  return report;
}

// Reads path's list into *descriptor and reports on it.
AccessReport ReadInto(const std::string &path, const std::string &userSid,
                      AccessScope scope, LocalDescriptor *descriptor) {
  const DWORD rc = g_system.readList(path.c_str(), &descriptor->descriptor);
  if (rc != ERROR_SUCCESS) {
    descriptor->descriptor = nullptr;
    return ErrorReport(path, rc);
  }
  AccessReport report;
  report.path = path;
  Access_ReadDescriptor(descriptor->descriptor, userSid, scope, &report);
  return report;
}

// Sets the private list on path; 0 or the system's error.
DWORD WritePrivate(const std::string &path, const std::string &userSid,
                   AccessScope scope, bool folder) {
  LocalDescriptor wanted;
  const std::string sddl = Access_PrivateSddl(userSid, scope, folder);
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
          sddl.c_str(), SDDL_REVISION_1, &wanted.descriptor, nullptr)) {
    return GetLastError();
  }
  return g_system.writeList(path.c_str(), ViewOf(wanted.descriptor).dacl, true);
}

bool Held(const AccessReport &report) {
  return report.state == ACCESS_PRIVATE && !report.inherits;
}

bool IsFolder(const std::string &path) {
  const DWORD attributes = g_system.attributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

const AccessSystemW32 &Access_W32System() { return kSystem; }

AccessSystemW32 Access_SetW32System(const AccessSystemW32 &system) {
  const AccessSystemW32 previous = g_system;
  g_system = system;
  return previous;
}

std::string Access_NameOfSid(PSID sid) {
  static const struct {
    const char *sid;
    const char *name;
  } kWellKnown[] = {{ACCESS_SID_EVERYONE, "Everyone"},
                    {ACCESS_SID_USERS, "Users"},
                    {ACCESS_SID_AUTHENTICATED, "Authenticated Users"},
                    {"S-1-5-32-546", "Guests"}};
  const std::string text = SidText(sid);
  for (const auto &known : kWellKnown) {
    if (text == known.sid) return known.name;
  }
  std::string name;
  if (g_system.accountName(sid, &name)) return name;
  return text;
}

void Access_ReadDescriptor(PSECURITY_DESCRIPTOR descriptor,
                           const std::string &userSid, AccessScope scope,
                           AccessReport *report) {
  report->readers.clear();
  const ListView view = ViewOf(descriptor);
  report->inherits = view.inherits;
  auto add = [&](const std::string &name) {
    for (const std::string &known : report->readers) {
      if (known == name) return;
    }
    report->readers.push_back(name);
  };
  if (!view.present) {
    add("Everyone");
  } else {
    std::vector<std::string> denied;
    bool everyoneDenied = false;
    for (DWORD i = 0; i < view.dacl->AceCount; ++i) {
      ListEntry entry;
      if (!EntryAt(view.dacl, i, view.owner, &entry)) continue;
      if ((entry.rights & kReadRights) == 0) continue;
      if (!entry.allow) {
        if ((entry.rights & FILE_READ_DATA) == 0) continue;
        if (entry.sidText == ACCESS_SID_EVERYONE) everyoneDenied = true;
        denied.push_back(entry.sidText);
        continue;
      }
      if (Trusted(entry.sidText, userSid, scope)) continue;
      bool stopped = everyoneDenied;
      for (const std::string &sid : denied)
        stopped = stopped || sid == entry.sidText;
      // A deny of reading does not stop one who may change the list.
      if (stopped && (entry.rights & (WRITE_DAC | WRITE_OWNER)) == 0) continue;
      add(Access_NameOfSid(entry.sid));
    }
  }
  report->state = report->readers.empty() ? ACCESS_PRIVATE : ACCESS_SHARED;
}

std::string Access_PrivateSddl(const std::string &userSid, AccessScope scope,
                               bool folder) {
  const std::string flags = folder ? "OICI" : "";
  std::string sddl =
      "D:P(A;" + flags + ";FA;;;" + userSid + ")(A;" + flags + ";FA;;;SY)";
  if (scope == ACCESS_SCOPE_ADMINS) sddl += "(A;" + flags + ";FA;;;BA)";
  return sddl;
}

AccessReport Access_ReadReaders(const std::string &path, AccessScope scope) {
  DWORD flags = 0;
  if (g_system.volumeFlags(path.c_str(), &flags) &&
      (flags & FILE_PERSISTENT_ACLS) == 0) {
    AccessReport report;
    report.path = path;
    report.state = ACCESS_NO_LISTS;
    return report;
  }
  std::string user;
  if (!g_system.currentUser(&user)) {
    return ErrorReport(path, g_system.lastError());
  }
  LocalDescriptor descriptor;
  return ReadInto(path, user, scope, &descriptor);
}

bool Access_PlatformIsFolder(const std::string &path) { return IsFolder(path); }

bool Access_PlatformListsKept(const std::string &folder,
                              const std::string &path, AccessReport *report) {
  report->path = path;
  report->state = ACCESS_NO_LISTS;
  DWORD flags = 0;
  if (g_system.volumeFlags(folder.c_str(), &flags) &&
      (flags & FILE_PERSISTENT_ACLS) == 0) {
    return false;
  }
  std::string user;
  if (!g_system.currentUser(&user)) return true;  // the change will fail
  const std::string probe = folder + "\\" + ACCESS_PROBE_NAME;
  g_system.removeFile(probe.c_str());  // one left by a run cut short
  if (!g_system.createFile(probe.c_str())) return true;
  const DWORD rc = WritePrivate(probe, user, ACCESS_SCOPE_ADMINS, false);
  LocalDescriptor descriptor;
  const AccessReport back =
      ReadInto(probe, user, ACCESS_SCOPE_ADMINS, &descriptor);
  g_system.removeFile(probe.c_str());
  return rc == ERROR_SUCCESS && Held(back);
}

AccessReport Access_PlatformMakePrivate(const std::string &path,
                                        AccessScope scope) {
  std::string user;
  if (!g_system.currentUser(&user)) {
    return ErrorReport(path, g_system.lastError());
  }
  LocalDescriptor before;
  const AccessReport found = ReadInto(path, user, scope, &before);
  // A list that cannot be read is not changed blind.
  if (before.descriptor == nullptr) return found;
  const DWORD rc = WritePrivate(path, user, scope, IsFolder(path));
  LocalDescriptor after;
  AccessReport report = ReadInto(path, user, scope, &after);
  if (rc == ERROR_SUCCESS && Held(report)) return report;
  if (rc == ERROR_SUCCESS &&
      (after.descriptor == nullptr ||
       Wider(before.descriptor, after.descriptor, user, scope))) {
    // The change did not hold and left it more open: the old list goes
    // back, and what that allows is what is told.
    const ListView old = ViewOf(before.descriptor);
    g_system.writeList(path.c_str(), old.present ? old.dacl : nullptr,
                       !old.inherits);
    LocalDescriptor restored;
    report = ReadInto(path, user, scope, &restored);
  }
  if (report.state == ACCESS_PRIVATE && report.inherits) {
    report.state = ACCESS_SHARED;
  }
  return report;
}

std::vector<std::string> Access_PlatformEntries(const std::string &folder) {
  std::vector<std::string> paths;
  for (const std::string &name : g_system.listFolder(folder.c_str())) {
    paths.push_back(folder + "\\" + name);
  }
  return paths;
}

bool Access_PlatformCreateFolder(const std::string &folder, AccessScope scope,
                                 bool withList, unsigned long *error) {
  LocalDescriptor wanted;
  std::string user;
  if (withList) {
    const std::string sddl = g_system.currentUser(&user)
                                 ? Access_PrivateSddl(user, scope, true)
                                 : std::string();
    if (sddl.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorA(
            sddl.c_str(), SDDL_REVISION_1, &wanted.descriptor, nullptr)) {
      *error = g_system.lastError();
      return false;
    }
  }
  if (g_system.createFolder(folder.c_str(), wanted.descriptor)) return true;
  *error = g_system.lastError();
  return false;
}
