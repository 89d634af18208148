// The shut-down sequence. The window procedure runs it when the main window
// closes (and a fatal error when it begins the shut-down); App_Main ends
// once the loop it asks to end has returned.
#include "app/app_shutdown_win.h"

#include "app/keeper_win.h"

#include "accounts/session_win.h"
#include "app/tray_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"

void App_Shutdown(bool quiet) {
  Session_Close(quiet);
  Keeper_Stop();
  Tray_RemoveIcon();
  if (InstanceMutex != INVALID_HANDLE_VALUE && InstanceMutex != nullptr) {
    CloseHandle(InstanceMutex);
  }
  InstanceMutex = INVALID_HANDLE_VALUE;
  PostQuitMessage(0);
}

void App_ReleaseEngine() {
  if (Engine.state != nullptr) code4initUndo(&Engine);
}
