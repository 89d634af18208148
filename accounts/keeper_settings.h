// The per-account settings kept outside the registry tables, in
// Quorvane.ini beside the program: the idle minutes before the account
// locks, the seconds before a copied text leaves the clipboard, whether
// minimising to the tray locks, and whether screen captures may show the
// program's windows. Here their limits, defaults and
// the reading of a stored value; the file itself is keeper_settings_win.
#ifndef QUORVANE_ACCOUNTS_KEEPER_SETTINGS_H
#define QUORVANE_ACCOUNTS_KEEPER_SETTINGS_H

#include <string>

enum {
  IDLE_MINUTES_DEFAULT = 5,
  IDLE_MINUTES_MIN = 0,  // never locks when idle
  IDLE_MINUTES_MAX = 1440,
  CLIPBOARD_SECONDS_DEFAULT = 12,
  CLIPBOARD_SECONDS_MIN = 5,
  CLIPBOARD_SECONDS_MAX = 600
};

struct KeeperSettings {
  int idleMinutes = IDLE_MINUTES_DEFAULT;
  int clipboardSeconds = CLIPBOARD_SECONDS_DEFAULT;
  bool lockOnMinimise = false;
  bool allowCapture = false;
};

// The name of the settings file in the program's folder.
#define KEEPER_SETTINGS_FILE "Quorvane.ini"
// The keys of an account's INI section.
#define KEEPER_KEY_IDLE "IdleMinutes"
#define KEEPER_KEY_CLIPBOARD "ClipboardSeconds"
#define KEEPER_KEY_MINIMISE "LockOnMinimise"
#define KEEPER_KEY_CAPTURE "AllowScreenCapture"

// The INI section of an account: "Account" and its id.
std::string Settings_SectionName(int accountId);

// A stored number: blanks around it are allowed; anything else than
// decimal digits (with an optional sign), or nothing at all, gives
// fallback; a number outside low..high is clamped to the nearer limit.
int Settings_ParseNumber(const std::string &text, int fallback, int low,
                         int high);

// Clamps each value into its range.
KeeperSettings Settings_Clamped(const KeeperSettings &settings);

#endif
