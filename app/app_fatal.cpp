// App_FatalError: the message, then the shut-down.
#include "app/app_fatal.h"

#include "app/app_state.h"
#include "app/ui_seam.h"

void App_FatalError(const char *text) {
  // Once the shut-down has begun, nothing more is reported or closed.
  if (ShutdownBegun) return;
  Ui_MessageBox(text, "Fatal Error", UI_MB_ICONERROR);
  ShutdownBegun = true;
  Ui_RequestClose();
}
