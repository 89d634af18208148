// The About box and the web link.
#include "extras/about_win.h"

INT_PTR CALLBACK AboutDialog(HWND dialog, UINT message, WPARAM wParam,
                             LPARAM lParam) {
  if (message == WM_CLOSE) EndDialog(dialog, 0);
  return FALSE;
}

void Web_OpenSite(const char *) {}
