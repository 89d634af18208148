// Quorvane.ini through GetPrivateProfileStringA and
// WritePrivateProfileStringA, always with the file's full path (a bare
// name would send them to the Windows folder).
#include "accounts/keeper_settings_win.h"

#include "base/app_paths.h"
#include "base/ui_seam.h"

#include <windows.h>

#include <string>

namespace {

// Loads, saves and removes one account's section of the INI file, and tells the person when a save
// fails. Reading and writing share the path from Settings_Path and the section name built from the
// id, so both reach the same entries. Numbers are limited in both directions: Settings_ParseNumber
// clamps what is read, and Settings_Clamped what is written.
enum { VALUE_BUFFER_SIZE = 32 };

bool Settings_Path(std::string *path) {
  return App_FilePath(KEEPER_SETTINGS_FILE, path);
}

std::string Settings_ReadValue(const std::string &path,
                               const std::string &section, const char *key) {
  char buffer[VALUE_BUFFER_SIZE] = {};
  // A value longer than 31 characters is cut to fit the buffer, with its terminating zero.
  GetPrivateProfileStringA(section.c_str(), key, "", buffer, sizeof buffer,
                           path.c_str());
  return buffer;
}

bool Settings_WriteValue(const std::string &path, const std::string &section,
                         const char *key, int value) {
  const std::string text = std::to_string(value);
  return WritePrivateProfileStringA(section.c_str(), key, text.c_str(),
                                    path.c_str()) != FALSE;
}

void Settings_ReportFailure() {
  Ui_MessageBox(
      "The lock, clipboard and screen capture options could not be "
      "written to Quorvane.ini. They apply until the program closes.",
      "Changes Not Saved", MB_OK | MB_ICONWARNING);
}

}  // namespace

KeeperSettings Settings_Load(AccountId id) {
  KeeperSettings settings;
  std::string path;
  // An invalid id or unknown folder gives the defaults held by a new KeeperSettings.
  if (!Account_IdValid(id) || !Settings_Path(&path)) return settings;
  const std::string section = Settings_SectionName(id);
  settings.idleMinutes = Settings_ParseNumber(
      Settings_ReadValue(path, section, KEEPER_KEY_IDLE), IDLE_MINUTES_DEFAULT,
      IDLE_MINUTES_MIN, IDLE_MINUTES_MAX);
  settings.clipboardSeconds = Settings_ParseNumber(
      Settings_ReadValue(path, section, KEEPER_KEY_CLIPBOARD),
      CLIPBOARD_SECONDS_DEFAULT, CLIPBOARD_SECONDS_MIN, CLIPBOARD_SECONDS_MAX);
  // The range 0 to 1 turns a number into a switch: "7" is clamped to 1 and is on, "-3" becomes 0
  // and is off, and text that is no number falls back to off.
  settings.lockOnMinimise =
      Settings_ParseNumber(
          Settings_ReadValue(path, section, KEEPER_KEY_MINIMISE), 0, 0, 1) == 1;
  settings.allowCapture =
      Settings_ParseNumber(
          Settings_ReadValue(path, section, KEEPER_KEY_CAPTURE), 0, 0, 1) == 1;
  return settings;
}

bool Settings_Save(AccountId id, const KeeperSettings &settings) {
  std::string path;
  // An invalid id ends here without a message; the failures further down are reported.
  if (!Account_IdValid(id)) return false;
  if (!Settings_Path(&path)) {
    Settings_ReportFailure();
    return false;
  }
  const KeeperSettings clamped = Settings_Clamped(settings);
  const std::string section = Settings_SectionName(id);
  bool written =
      Settings_WriteValue(path, section, KEEPER_KEY_IDLE, clamped.idleMinutes);
  // The write stands to the left of && so that it runs even after an earlier one failed. Swapping
  // the operands would skip the remaining values, while this order saves what it can and still
  // remembers the failure.
  written = Settings_WriteValue(path, section, KEEPER_KEY_CLIPBOARD,
                                clamped.clipboardSeconds) &&
            written;
  written = Settings_WriteValue(path, section, KEEPER_KEY_MINIMISE,
                                clamped.lockOnMinimise ? 1 : 0) &&
            written;
  written = Settings_WriteValue(path, section, KEEPER_KEY_CAPTURE,
                                clamped.allowCapture ? 1 : 0) &&
            written;
  // One message covers all four writes, however many of them failed.
  if (!written) Settings_ReportFailure();
  return written;
}

void Settings_Remove(AccountId id) {
  std::string path;
  if (!Account_IdValid(id) || !Settings_Path(&path)) return;
  // A null key makes Windows delete the whole section with all its keys, including the account's
  // backup settings, which are kept in the same section.
  WritePrivateProfileStringA(Settings_SectionName(id).c_str(), nullptr, nullptr,
                             path.c_str());
}
