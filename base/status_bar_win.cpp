// The status bar's first part.
#include "base/status_bar_win.h"

#include "base/app_state.h"
#include "base/app_windows_win.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

void Status_Show(const std::string &text) {
  if (StatusBar != nullptr)
    SendMessageA(StatusBar, SB_SETTEXTA, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

void Status_ShowResting() {
  Status_Show(Session_State() == SESSION_LOCKED ? STATUS_LOCKED : STATUS_READY);
}

std::string Status_Text() {
  if (StatusBar == nullptr) return std::string();
  const LRESULT length = SendMessageA(StatusBar, SB_GETTEXTLENGTHA, 0, 0);
  std::vector<char> text(static_cast<size_t>(LOWORD(length)) + 1, '\0');
  SendMessageA(StatusBar, SB_GETTEXTA, 0,
               reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}
