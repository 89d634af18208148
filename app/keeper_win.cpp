// The keeper commands, the timers and the open account's lock and
// clipboard settings.
#include "app/keeper_win.h"

#include "accounts/keeper_settings_win.h"
#include "base/app_windows_win.h"
#include "app/clipboard_win.h"
#include "app/field_copy_win.h"
#include "app/find_win.h"
#include "app/lock_win.h"
#include "resources/resource.h"
#include "sections/section_catalog.h"

namespace {

KeeperSettings g_settings;
AccountId g_settingsAccount = ACCOUNT_NONE;
int g_testIdleSeconds = -1;
int g_testClipboardSeconds = -1;

// The role's field of the current section; null where it has none.
const char *Keeper_RoleField(bool password) {
  const SectionInfo *info = Section_Info(CurrentSection);
  if (info == nullptr) return nullptr;
  return password ? info->passwordField : info->userField;
}

void Keeper_CopyRole(bool password) {
  if (CurrentAccount == ACCOUNT_NONE) return;
  HWND control =
      FieldCopy_PageControl(CurrentSection, Keeper_RoleField(password));
  FieldCopy_CopyWhole(control);
}

void Keeper_Enable(HMENU menu, int id, bool enabled) {
  EnableMenuItem(menu, static_cast<UINT>(id),
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void Keeper_Start() {
  FieldCopy_Attach();
  Lock_Start();
}

void Keeper_Stop() {
  Clipboard_ClearIfOurs();
  if (MainWindow != nullptr) KillTimer(MainWindow, IDT_TIMER_CLIPBOARD);
  Lock_Stop();
}

void Keeper_OnAccountClosed() {
  Clipboard_ClearIfOurs();
  g_settingsAccount = ACCOUNT_NONE - 1;  // read again for the next account
}

bool Keeper_OnCommand(int id) {
  switch (id) {
    case IDM_COPY_USER_NAME:
      Keeper_CopyRole(false);
      return true;
    case IDM_COPY_PASSWORD:
      Keeper_CopyRole(true);
      return true;
    case IDM_LOCK:
      Lock_Toggle();
      return true;
    case IDM_FIND:
      Find_Run();
      return true;
    default:
      return false;
  }
}

bool Keeper_KeepsRecord(int id) {
  return id == IDM_COPY_USER_NAME || id == IDM_COPY_PASSWORD || id == IDM_LOCK;
}

void Keeper_UpdateMenu(bool sectionEnabled) {
  HMENU menu = GetMenu(MainWindow);
  if (menu == nullptr) return;
  const bool open = sectionEnabled && CurrentAccount != ACCOUNT_NONE;
  Keeper_Enable(menu, IDM_COPY_USER_NAME,
                open && Keeper_RoleField(false) != nullptr);
  Keeper_Enable(menu, IDM_COPY_PASSWORD,
                open && Keeper_RoleField(true) != nullptr);
  Keeper_Enable(menu, IDM_FIND, open);
}

void Keeper_OnTimer(WPARAM timerId) {
  if (timerId == IDT_TIMER_CLIPBOARD) Clipboard_OnTick();
  if (timerId == IDT_TIMER_IDLE) Lock_OnIdleTick();
}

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
