// The message seam on Windows: a message box owned by the window it belongs
// to. An ownerless box leaves the main window working beneath it (a save, a
// switch or Exit could run while it waits) and may stand away from the
// program or behind it.
#include "base/ui_seam.h"
#include "base/ui_seam_win.h"

#include "base/app_windows_win.h"

#include <windows.h>

namespace {

bool Ui_IsDialog(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  return lstrcmpA(name, "#32770") == 0;
}

// The visible dialog (or message box) of this thread that owner owns;
// null when it owns none.
struct OwnedSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK Ui_FindOwned(HWND window, LPARAM param) {
  OwnedSearch *search = reinterpret_cast<OwnedSearch *>(param);
  if (GetWindow(window, GW_OWNER) != search->owner ||
      !IsWindowVisible(window) || !Ui_IsDialog(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

HWND Ui_OwnedDialog(HWND owner) {
  OwnedSearch search = {owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), Ui_FindOwned,
                    reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// A modal dialog disables the window that owns it: the chain of disabled
// owners from the main window leads to the dialog that runs now.
HWND Ui_OwnerWindow() {
  HWND owner = MainWindow;
  if (owner == nullptr || !IsWindow(owner)) return nullptr;
  for (int depth = 0; depth < 16 && !IsWindowEnabled(owner); ++depth) {
    HWND next = Ui_OwnedDialog(owner);
    if (next == nullptr) break;
    owner = next;
  }
  return owner;
}

int Ui_MessageBox(const char *text, const char *caption, unsigned style) {
  return MessageBoxA(Ui_OwnerWindow(), text, caption, style);
}

void Ui_RequestClose() {
  if (MainWindow != nullptr) SendMessageA(MainWindow, WM_CLOSE, 0, 0);
}
