// The open account's lock and clipboard settings.
#include "accounts/keeper_state_win.h"

#include "accounts/keeper_settings_win.h"
#include "base/capture_guard_win.h"
#include "base/clipboard_win.h"

namespace {

// Caches one account's settings and reloads them on the first read after CurrentAccount changes.
// The delay getters ask the test overrides before that cache. Closing an account invalidates the
// cache and withdraws the capture permission, which showing a section sets again from the
// settings.
KeeperSettings g_settings;
AccountId g_settingsAccount = ACCOUNT_NONE;
int g_testIdleSeconds = -1;
int g_testClipboardSeconds = -1;

}  // namespace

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
  // Marks the cache as current; otherwise the next read could load the file over these values.
  g_settingsAccount = CurrentAccount;
}

int Keeper_ClipboardSeconds() {
  if (g_testClipboardSeconds >= 0) return g_testClipboardSeconds;
  return Keeper_Settings().clipboardSeconds;
}

int Keeper_IdleSeconds() {
  // Zero is an override too; only a negative value falls through to the setting, where 5 minutes
  // give 300 seconds.
  if (g_testIdleSeconds >= 0) return g_testIdleSeconds;
  return Keeper_Settings().idleMinutes * 60;
}

void Keeper_SetTestDelays(int idleSeconds, int clipboardSeconds) {
  g_testIdleSeconds = idleSeconds;
  g_testClipboardSeconds = clipboardSeconds;
}

void Keeper_OnAccountClosed() {
  Clipboard_ClearIfOurs();
  Capture_SetAllowed(false);
  g_settingsAccount = ACCOUNT_NONE - 1;  // read again for the next account
}

void Keeper_OnAccountShown() {
  Capture_SetAllowed(Keeper_Settings().allowCapture);
}
