// The shut-down sequence. The window procedure runs it when the main window
// closes (and a fatal error when it begins the shut-down); App_Main ends
// once the loop it asks to end has returned.
#include "app/app_shutdown_win.h"

#include "app/keeper_win.h"

#include "accounts/account_session_win.h"
#include "app/tray_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "sections/section_tables.h"

void App_Shutdown() {
  // The page was saved before the shut-down began, and a save that failed
  // was told and answered (or, as the session ends, tried once): what the
  // table's close cannot write is not asked about again.
  Section_CloseTable(CurrentSection, false);
  Account_Close();
  Keeper_Stop();
  // The shut-down may run inside a modal dialog's loop, whose caller still
  // holds table handles: the tables are closed here (their handles then
  // answer every call with an error), and the context is released only
  // once the message loop has returned (App_ReleaseEngine).
  if (Engine.state != nullptr) code4closeAll(&Engine);
  AccountsTable = nullptr;
  Tray_RemoveIcon();
  if (InstanceMutex != INVALID_HANDLE_VALUE && InstanceMutex != nullptr) {
    CloseHandle(InstanceMutex);
  }
  InstanceMutex = INVALID_HANDLE_VALUE;
  // From here on nothing of an interrupted operation runs any more.
  ShutdownBegun = true;
  PostQuitMessage(0);
}

void App_ReleaseEngine() {
  if (Engine.state != nullptr) code4initUndo(&Engine);
}
