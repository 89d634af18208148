// App_FatalError: the message, then the shut-down.
#include "base/app_fatal.h"

#include "base/app_state.h"
#include "base/ui_seam.h"

void App_FatalError(const char *text) {
  // Once the shut-down has begun, nothing more is reported or closed.
  if (Session_Ending()) return;
  Ui_MessageBox(text, "Fatal Error", UI_MB_ICONERROR);
  App_BeginShutdown();
}

void App_BeginShutdown() {
  Session_Enter(SESSION_SHUTTING_DOWN);
  Ui_RequestClose();
}
