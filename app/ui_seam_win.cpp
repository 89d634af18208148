// The message seam on Windows: a plain message box with no owner.
#include "app/ui_seam.h"

#include <windows.h>

int Ui_MessageBox(const char *text, const char *caption, unsigned style) {
  return MessageBoxA(nullptr, text, caption, style);
}
