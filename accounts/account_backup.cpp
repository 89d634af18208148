// The account's and the registry's backup sets, and the backup at close.
#include "accounts/account_backup.h"

#include "accounts/registry.h"
#include "base/app_directory.h"
#include "base/app_paths.h"
#include "base/file_copy.h"
#include "base/folders.h"
#include "base/ui_seam.h"
#include "sections/section_catalog.h"

namespace {
// Builds the lists of table files to back up, one for an account and one for the registry, and
// runs both backups when an account closes. Each set pairs a destination folder with its tables
// and their tag counts; Backup_MakeCopy copies it and Backup_Rotate then applies the retention
// policy. Backup_AtClose handles the account first and the registry second, and a failure of the
// first does not stop the second. Backup_ForgetAccount uses the same account set only to find the
// folder to remove.
int TagCount(const TAG4INFO *tags) {
  int count = 0;
  while (tags != nullptr && tags[count].name != nullptr) ++count;
  return count;
}

// A copy that was not written, or failed its check: its cause.
bool Failed(const BackupResult &result, std::string *cause) {
  // Both outcomes count as a failure to report; with any other, cause is left as it was, so a
  // caller's empty string stays empty.
  if (result.outcome != BACKUP_FAILED && result.outcome != BACKUP_UNCHECKED)
    return false;
  *cause = result.cause;
  return true;
}
}  // namespace

bool Backup_AccountSet(AccountId id, BackupSet *set) {
  std::string root;
  if (!Account_IdValid(id) || !Backup_RootFolder(&root)) return false;
  set->folder = root + App_PathSeparator() + std::to_string(id);
  set->tables.clear();
  for (const SectionInfo &info : SECTIONS) {
    std::string name;
    // A false return can leave the set partly filled, so callers must not use it then.
    if (!App_SectionTablePath(id, info.stem, &name)) return false;
    set->tables.push_back({Table_Files(name), TagCount(info.tags)});
  }
  return true;
}

bool Backup_RegistrySet(BackupSet *set) {
  std::string root;
  std::string accounts;
  std::string master;
  if (!Backup_RootFolder(&root) || !App_FilePath("Accounts.dbf", &accounts) ||
      !App_FilePath("Master.dbf", &master))
    return false;
  set->folder = root + App_PathSeparator() + BACKUP_REGISTRY_NAME;
  // The last four characters, ".dbf", are cut off to give the base name: "Accounts.dbf" becomes
  // "Accounts". Both tables are given a tag count of 0.
  set->tables = {{Table_Files(accounts.substr(0, accounts.size() - 4)), 0},
                 {Table_Files(master.substr(0, master.size() - 4)), 0}};
  return true;
}

bool Backup_ForgetAccount(AccountId id) {
  BackupSet set;
  if (!Backup_AccountSet(id, &set)) return false;
  return Folder_RemoveTree(set.folder) && !Folder_Exists(set.folder);
}

std::string Backup_AtClose(AccountId id, const BackupPolicy &policy,
                           const BackupTime &now, bool tell) {
  std::string name = Account_GetName(id);
  if (name.empty()) name = "account " + std::to_string(id);
  std::string cause;
  BackupSet set;
  if (!Backup_AccountSet(id, &set)) {
    cause = "its folder is not known";
  } else {
    const BackupResult result = Backup_MakeCopy(set, now);
    Failed(result, &cause);
    // An unchecked copy is reported as a failure above, yet rotation still runs for it; only
    // BACKUP_FAILED skips it.
    if (result.outcome != BACKUP_FAILED) Backup_Rotate(set, now, policy);
  }
  std::string text;
  if (!cause.empty())
    text = "The backup of " + name + " could not be written: " + cause + ".";
  BackupSet registry;
  std::string registryCause;
  if (Backup_RegistrySet(&registry)) {
    const BackupResult result = Backup_MakeCopy(registry, now);
    Failed(result, &registryCause);
    if (result.outcome != BACKUP_FAILED)
      Backup_Rotate(registry, now, BackupPolicy{});
  }
  // One message at most: an account failure takes precedence, and the registry's is told only when
  // the account's backup raised none.
  if (text.empty() && !registryCause.empty())
    text = "The backup of the account list could not be written: " +
           registryCause + ".";
  if (!text.empty() && tell)
    Ui_MessageBox(text.c_str(), "Backup", UI_MB_OK | UI_MB_ICONWARNING);
  return text;
}
