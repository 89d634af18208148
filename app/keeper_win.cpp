// The keeper's copy commands, its start and stop, and the main window's
// timers.
#include "app/keeper_win.h"

#include "accounts/account_lock_win.h"
#include "base/app_windows_win.h"
#include "base/clipboard_win.h"
#include "resources/resource.h"
#include "sections/field_copy_win.h"
#include "sections/section_catalog.h"

namespace {

// Copies the shown section's user name or password field, and ties the clipboard's delayed
// clearing and the account lock to the main window's start, stop and timer messages.
void Keeper_CopyRole(bool password) {
  const SectionInfo *info = Section_Info(CurrentSection);
  if (CurrentAccount == ACCOUNT_NONE || info == nullptr) return;
  FieldCopy_CopyWhole(FieldCopy_PageControl(
      CurrentSection, password ? info->passwordField : info->userField));
}

}  // namespace

void Keeper_Start() {
  // Passes the function and not its result, so the delay can be asked for when it is needed.
  Clipboard_SetDelaySource(Keeper_ClipboardSeconds);
  FieldCopy_Attach();
  Lock_Start();
}

void Keeper_Stop() {
  Clipboard_ClearIfOurs();
  // KillTimer with a null window would not address this window's timer.
  if (MainWindow != nullptr) KillTimer(MainWindow, IDT_TIMER_CLIPBOARD);
  Lock_Stop();
}

void Keeper_CopyUserName() { Keeper_CopyRole(false); }

void Keeper_CopyPassword() { Keeper_CopyRole(true); }

void Keeper_OnTimer(WPARAM timerId) {
  if (timerId == IDT_TIMER_CLIPBOARD) Clipboard_OnTick();
  if (timerId == IDT_TIMER_IDLE) Lock_OnIdleTick();
}
