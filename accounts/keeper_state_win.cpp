// The open account's lock and clipboard settings, and the role commands'
// menu state.
#include "accounts/keeper_state_win.h"

#include "accounts/keeper_settings_win.h"
#include "base/app_windows_win.h"
#include "base/clipboard_win.h"
#include "resources/resource.h"
#include "sections/section_catalog.h"

namespace {

// Keeps one account's settings in memory and reloads them on demand when CurrentAccount no longer
// matches g_settingsAccount, so switching accounts needs no explicit load. The delay getters go
// through this cache unless a test delay is set. The menu update works from the current section's
// fields instead.
KeeperSettings g_settings;
AccountId g_settingsAccount = ACCOUNT_NONE;
// -1 means no override; 0 is a real override, since the getters test for >= 0.
int g_testIdleSeconds = -1;
int g_testClipboardSeconds = -1;

bool Keeper_HasRole(bool password) {
  const SectionInfo *info = Section_Info(CurrentSection);
  if (info == nullptr) return false;
  return (password ? info->passwordField : info->userField) != nullptr;
}

void Keeper_Enable(HMENU menu, int id, bool enabled) {
  EnableMenuItem(menu, static_cast<UINT>(id),
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// The reference points at the shared g_settings, so a later reload or Keeper_SetSettings changes
// what the caller sees; copy it to keep the values.
const KeeperSettings &Keeper_Settings() {
  if (g_settingsAccount != CurrentAccount) {
    g_settings = CurrentAccount != ACCOUNT_NONE ? Settings_Load(CurrentAccount)
                                                : KeeperSettings();
    g_settingsAccount = CurrentAccount;
  }
  return g_settings;
}

void Keeper_SetSettings(const KeeperSettings &settings) {
  g_settings = Settings_Clamped(settings);
  // Tagging the values with CurrentAccount makes the next read use them instead of loading the
  // file.
  g_settingsAccount = CurrentAccount;
}

int Keeper_ClipboardSeconds() {
  if (g_testClipboardSeconds >= 0) return g_testClipboardSeconds;
  return Keeper_Settings().clipboardSeconds;
}

int Keeper_IdleSeconds() {
  if (g_testIdleSeconds >= 0) return g_testIdleSeconds;
  return Keeper_Settings().idleMinutes * 60;
}

void Keeper_SetTestDelays(int idleSeconds, int clipboardSeconds) {
  g_testIdleSeconds = idleSeconds;
  g_testClipboardSeconds = clipboardSeconds;
}

void Keeper_OnAccountClosed() {
  Clipboard_ClearIfOurs();
  // ACCOUNT_NONE itself would match while no account is open, and Keeper_Settings would go on
  // returning the closed account's values instead of the defaults.
  g_settingsAccount = ACCOUNT_NONE - 1;  // read again for the next account
}

void Keeper_UpdateMenu(bool sectionEnabled) {
  HMENU menu = GetMenu(MainWindow);
  if (menu == nullptr) return;
  const bool open = sectionEnabled && CurrentAccount != ACCOUNT_NONE;
  Keeper_Enable(menu, IDM_COPY_USER_NAME, open && Keeper_HasRole(false));
  Keeper_Enable(menu, IDM_COPY_PASSWORD, open && Keeper_HasRole(true));
  Keeper_Enable(menu, IDM_FIND, open);
}
