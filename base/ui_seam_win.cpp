// The message seam on Windows: a plain message box with no owner.
#include "base/ui_seam.h"

#include "base/app_windows_win.h"

#include <windows.h>

int Ui_MessageBox(const char *text, const char *caption, unsigned style) {
  return MessageBoxA(nullptr, text, caption, style);
}

void Ui_RequestClose() {
  if (MainWindow != nullptr) SendMessageA(MainWindow, WM_CLOSE, 0, 0);
}
