// The breach list's path in Quorvane.ini.
#include "extras/breach_setting.h"

#include "accounts/keeper_settings.h"
#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "base/ini_file.h"

// Keeps one account's breach list path as a single INI value: loading and saving build the same
// file path and section name from the id, so what one writes the other finds.
std::string BreachSetting_Load(AccountId id) {
  std::string path;
  if (!Account_IdValid(id) || !App_FilePath(KEEPER_SETTINGS_FILE, &path))
    return "";
  return Ini_ReadValue(path, Settings_SectionName(id), BREACH_KEY_LIST);
}

bool BreachSetting_Save(AccountId id, const std::string &path) {
  if (!Account_IdValid(id)) return false;
  std::string file;
  // The file's path must be known first: when App_FilePath fails the write is skipped, and either
  // failure ends in the one message below.
  const bool written =
      App_FilePath(KEEPER_SETTINGS_FILE, &file) &&
      Ini_WriteValue(file, Settings_SectionName(id), BREACH_KEY_LIST,
                     path.empty() ? nullptr : path.c_str());
  if (!written)
    Ui_MessageBox(
        "The breach list's place could not be written to Quorvane.ini. "
        "It will be asked for again the next time the program starts.",
        "Changes Not Saved", UI_MB_OK | UI_MB_ICONWARNING);
  return written;
}
