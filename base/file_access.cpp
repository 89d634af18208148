// The common part of the access module: the order of the work and the
// texts that tell its outcome.
#include "base/file_access.h"

#include "base/file_access_internal.h"

#include <string>

namespace {
// The folder that holds path: everything before its last separator (a
// path without one is its own folder).
std::string Access_ParentFolder(const std::string &path) {
  // Either separator counts, so "/data/bob/keys" and "/data/bob\keys" both give "/data/bob".
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return path;
  // A separator at index 0 is the root itself: "/keys" gives "/", where cutting before it would
  // give an empty path.
  if (cut == 0) return path.substr(0, 1);
  return path.substr(0, cut);
}

// path without a final separator (a folder's name as the system lists it).
std::string Access_Trimmed(const std::string &path) {
  std::string trimmed = path;
  // The size test keeps a lone "/" from being trimmed to nothing; "/data//" becomes "/data".
  while (trimmed.size() > 1 &&
         (trimmed.back() == '/' || trimmed.back() == '\\')) {
    trimmed.pop_back();
  }
  return trimmed;
}
}  // namespace

std::vector<AccessReport> Access_ReadFolderReaders(const std::string &folder,
                                                   AccessScope scope) {
  const std::string target = Access_Trimmed(folder);
  std::vector<AccessReport> reports = {Access_ReadReaders(target, scope)};
  for (const std::string &entry : Access_PlatformEntries(target)) {
    reports.push_back(Access_ReadReaders(entry, scope));
  }
  return reports;
}

AccessReport Access_MakePrivate(const std::string &path, AccessScope scope) {
  const std::string target = Access_Trimmed(path);
  // The check needs a folder to work in: a folder is checked in itself, a file in the one that
  // holds it.
  const std::string folder =
      Access_PlatformIsFolder(target) ? target : Access_ParentFolder(target);
  AccessReport noLists;
  // This comes before the change, so where no lists are kept the target is left untouched.
  if (!Access_PlatformListsKept(folder, target, &noLists)) return noLists;
  return Access_PlatformMakePrivate(target, scope);
}

AccessReport Access_MakeFolderPrivate(const std::string &folder,
                                      AccessScope scope) {
  const std::string target = Access_Trimmed(folder);
  AccessReport noLists;
  if (!Access_PlatformListsKept(target, target, &noLists)) return noLists;
  AccessReport result = Access_PlatformMakePrivate(target, scope);
  for (const std::string &entry : Access_PlatformEntries(target)) {
    const AccessReport one = Access_PlatformMakePrivate(entry, scope);
    // Only the first failure replaces the result. If the folder succeeds and its second and third
    // entries fail, the second's report is returned, yet the loop still tries the rest.
    if (result.state == ACCESS_PRIVATE && one.state != ACCESS_PRIVATE) {
      result = one;
    }
  }
  return result;
}

AccessReport Access_CreatePrivateFolder(const std::string &folder,
                                        AccessScope scope) {
  const std::string target = Access_Trimmed(folder);
  if (Access_PlatformIsFolder(target)) {
    return Access_MakeFolderPrivate(target, scope);
  }
  AccessReport report;
  report.path = target;
  // The target does not exist yet, so its parent is checked instead. When lists are not kept, the
  // check fills in the report that is returned once the plain folder is made.
  const bool kept =
      Access_PlatformListsKept(Access_ParentFolder(target), target, &report);
  unsigned long error = 0;
  if (!Access_PlatformCreateFolder(target, scope, kept, &error)) {
    // A failed creation outranks what the check may have put in the report, so state and readers
    // are overwritten.
    report.state = ACCESS_UNKNOWN;
    report.readers.clear();
    report.error = error;
    return report;
  }
  if (!kept) return report;  // ACCESS_NO_LISTS, said by the check
  // Read back: a list made with the folder is private only when it holds.
  report = Access_ReadReaders(target, scope);
  // With no outside reader but entries still coming from above, the folder counts as shared. Its
  // readers stay empty, which Access_StillAllowedText words as access taken from the folder above.
  if (report.state == ACCESS_PRIVATE && report.inherits) {
    report.state = ACCESS_SHARED;
  }
  return report;
}

std::string Access_JoinNames(const std::vector<std::string> &names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // For three names, i = 1 adds ", " and i = 2, the last, adds " and "; for two, i = 1 is
    // already the last.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string Access_StillAllowedText(const AccessReport &report) {
  switch (report.state) {
    case ACCESS_PRIVATE:
      return "";
    case ACCESS_SHARED:
      if (!report.readers.empty()) {
        return Access_JoinNames(report.readers) + " can still read them";
      }
      return "they still take their access from the folder above";
    case ACCESS_NO_LISTS:
      return "their file system keeps no access lists";
    // Leaves the switch for the system error text below.
    case ACCESS_UNKNOWN:
      break;
  }
  return "their access list could not be read or changed (system error " +
         std::to_string(report.error) + ")";
}

std::string Access_PrivateFailureText(const std::string &name,
                                      const AccessReport &report) {
  if (report.state == ACCESS_PRIVATE) return "";
  return "The files of " + name +
         " could not be made private: " + Access_StillAllowedText(report) + ".";
}
