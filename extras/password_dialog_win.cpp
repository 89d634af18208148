// The Password Generator dialog.
#include "extras/password_dialog_win.h"

INT_PTR CALLBACK PasswordGeneratorDialog(HWND dialog, UINT message,
                                         WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) EndDialog(dialog, 0);
  return FALSE;
}
