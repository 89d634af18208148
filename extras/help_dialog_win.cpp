// The Help dialog.
#include "extras/help_dialog_win.h"

INT_PTR CALLBACK HelpDialog(HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  if (message == WM_CLOSE) EndDialog(dialog, 0);
  return FALSE;
}
