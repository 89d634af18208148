// The access rights of an account's files.
#include "accounts/account_privacy.h"

#include "accounts/keeper_settings.h"
#include "accounts/registry.h"
#include "base/app_directory.h"
#include "base/app_paths.h"
#include "storage/osfile.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The path of a file of the program's folder, under its name as given or
// as the engine forms it (the name upper-cased, which matters where names
// are case-sensitive); false when neither exists.
bool ExistingFile(const char *name, std::string *path) {
  if (!App_FilePath(name, path)) return false;
  if (Os_Exists(*path)) return true;
  const size_t start = path->size() - std::strlen(name);
  for (size_t i = start; i < path->size(); ++i) {
    (*path)[i] =
        static_cast<char>(std::toupper(static_cast<unsigned char>((*path)[i])));
  }
  return Os_Exists(*path);
}
}  // namespace

std::vector<AccessReport> Privacy_ReadShared() {
  std::vector<AccessReport> reports;
  const char *directory = App_GetDirectory(APP_MODULE_NAME);
  if (directory == nullptr) return reports;
  reports.push_back(Access_ReadReaders(directory, ACCESS_SCOPE_ADMINS));
  for (const char *name :
       {"Accounts.dbf", "Master.dbf", KEEPER_SETTINGS_FILE}) {
    std::string path;
    if (ExistingFile(name, &path)) {
      reports.push_back(Access_ReadReaders(path, ACCESS_SCOPE_ADMINS));
    }
  }
  return reports;
}

std::vector<AccessReport> Privacy_ReadAccount(AccountId id) {
  std::string folder;
  if (!App_AccountDirectory(id, &folder) || !Os_Exists(folder)) return {};
  return Access_ReadFolderReaders(folder, ACCESS_SCOPE_ADMINS);
}

std::vector<std::string> Privacy_Readers(
    const std::vector<AccessReport> &reports) {
  std::vector<std::string> names;
  for (const AccessReport &report : reports) {
    for (const std::string &name : report.readers) {
      bool known = false;
      for (const std::string &seen : names) known = known || seen == name;
      if (!known) names.push_back(name);
    }
  }
  return names;
}

bool Privacy_AnyWithoutLists(const std::vector<AccessReport> &reports) {
  for (const AccessReport &report : reports) {
    if (report.state == ACCESS_NO_LISTS) return true;
  }
  return false;
}

bool Privacy_MakeAccountPrivate(AccountId id, std::string *message) {
  message->clear();
  std::string folder;
  AccessReport report;
  if (App_AccountDirectory(id, &folder)) {
    report = Access_MakeFolderPrivate(folder, ACCESS_SCOPE_ADMINS);
  }
  if (report.state == ACCESS_PRIVATE) return true;
  *message = Access_PrivateFailureText(Account_GetName(id), report);
  return false;
}

AccessReport Privacy_CreateAccountFolder(AccountId id) {
  std::string folder;
  if (!App_AccountDirectory(id, &folder)) return AccessReport();
  return Access_CreatePrivateFolder(folder, ACCESS_SCOPE_ADMINS);
}
