// The backup policy's two values in Quorvane.ini.
#include "accounts/backup_setting.h"

#include "accounts/keeper_settings.h"
#include "base/app_paths.h"
#include "base/ini_file.h"

// Joins the INI reader to the policy parser: an invalid id or unknown program folder returns the
// defaults before any read, and other texts go through Backup_PolicyFromTexts.
BackupPolicy Backup_PolicyLoad(AccountId id) {
  std::string path;
  if (!Account_IdValid(id) || !App_FilePath(KEEPER_SETTINGS_FILE, &path))
    return BackupPolicy{};
  const std::string section = Settings_SectionName(id);
  return Backup_PolicyFromTexts(Ini_ReadValue(path, section, BACKUP_KEY_KEPT),
                                Ini_ReadValue(path, section, BACKUP_KEY_DAYS));
}
