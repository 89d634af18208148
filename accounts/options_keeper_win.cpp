// The Options dialog's lock and clipboard group.
#include "accounts/options_keeper_win.h"

#include "accounts/keeper_settings_win.h"
#include "base/app_state.h"
#include "accounts/keeper_state_win.h"
#include "resources/resource.h"

#include <string>

namespace {

// Moves the lock and clipboard settings between the dialog's controls and the cached copy behind
// Keeper_Settings. Saving starts from the cached values, overlays what the controls hold, and
// hands the result first to the cache and then to the INI file.
enum { NUMBER_BUFFER_SIZE = 16 };

int OptionsKeeper_Number(HWND dialog, int id, int shown, int low, int high) {
  char text[NUMBER_BUFFER_SIZE] = {};
  // At most 15 characters are read; a longer entry is cut before it is parsed.
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return Settings_ParseNumber(text, shown, low, high);
}

}  // namespace

void OptionsKeeper_Init(HWND dialog) {
  const KeeperSettings &settings = Keeper_Settings();
  // The cached values are clamped to at least 0, so the cast to unsigned keeps them intact.
  SetDlgItemInt(dialog, IDC_OPTIONS_IDLE_MINUTES,
                static_cast<UINT>(settings.idleMinutes), FALSE);
  SetDlgItemInt(dialog, IDC_OPTIONS_CLIPBOARD_SECONDS,
                static_cast<UINT>(settings.clipboardSeconds), FALSE);
  CheckDlgButton(dialog, IDC_OPTIONS_LOCK_ON_MINIMISE,
                 settings.lockOnMinimise ? BST_CHECKED : BST_UNCHECKED);
}

void OptionsKeeper_Save(HWND dialog) {
  KeeperSettings settings = Keeper_Settings();
  settings.idleMinutes = OptionsKeeper_Number(
      dialog, IDC_OPTIONS_IDLE_MINUTES, settings.idleMinutes, IDLE_MINUTES_MIN,
      IDLE_MINUTES_MAX);
  settings.clipboardSeconds = OptionsKeeper_Number(
      dialog, IDC_OPTIONS_CLIPBOARD_SECONDS, settings.clipboardSeconds,
      CLIPBOARD_SECONDS_MIN, CLIPBOARD_SECONDS_MAX);
  settings.lockOnMinimise =
      IsDlgButtonChecked(dialog, IDC_OPTIONS_LOCK_ON_MINIMISE) == BST_CHECKED;
  // Memory comes first, so the new options apply even when the file write fails; with no account
  // open they stay in memory only.
  Keeper_SetSettings(settings);
  if (CurrentAccount != ACCOUNT_NONE) Settings_Save(CurrentAccount, settings);
}
