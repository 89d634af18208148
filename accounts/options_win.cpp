// The "Options" dialog (being written).
#include "accounts/options_win.h"

INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND) EndDialog(dialog, 0);
  return FALSE;
}
