// The notice of a text cut at a field's limit: a tracking tooltip of the
// program's own, placed under the field (Wine shows nothing for
// EM_SHOWBALLOONTIP), and the same words in the status bar. One tip at a
// time; it belongs to the field's top-level window and goes with it.
#include "base/field_limit_win.h"

#include "base/app_windows_win.h"
#include "base/status_bar_win.h"

#include <commctrl.h>

namespace {

HWND g_tip = nullptr;
HWND g_tipOwner = nullptr;
UINT_PTR g_timer = 0;
std::string g_text;  // the notice shown; the tooltip keeps a pointer to it

TTTOOLINFOA FieldLimit_ToolInfo(HWND owner) {
  TTTOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = owner;
  tool.uId = 1;
  tool.lpszText = const_cast<char *>(g_text.c_str());
  return tool;
}

void CALLBACK FieldLimit_OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  FieldLimit_Dismiss();
}

// The tip of owner, made when there is none yet (or the last one went with
// its window).
HWND FieldLimit_TipFor(HWND owner) {
  if (g_tip != nullptr && IsWindow(g_tip) && g_tipOwner == owner) return g_tip;
  if (g_tip != nullptr && IsWindow(g_tip)) DestroyWindow(g_tip);
  g_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                          owner, nullptr, AppInstance, nullptr);
  g_tipOwner = g_tip != nullptr ? owner : nullptr;
  if (g_tip == nullptr) return nullptr;
  TTTOOLINFOA tool = FieldLimit_ToolInfo(owner);
  SendMessageA(g_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  return g_tip;
}

}  // namespace

std::string FieldLimit_Text(int limit) {
  return "This field holds at most " + std::to_string(limit) +
         " characters; the rest was not taken.";
}

void FieldLimit_Tell(HWND field) {
  if (field == nullptr) return;
  const int limit =
      static_cast<int>(SendMessageA(field, EM_GETLIMITTEXT, 0, 0));
  g_text = FieldLimit_Text(limit);
  Status_Show(g_text);
  HWND owner = GetAncestor(field, GA_ROOT);
  HWND tip = FieldLimit_TipFor(owner);
  if (tip != nullptr) {
    TTTOOLINFOA tool = FieldLimit_ToolInfo(owner);
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    RECT r = {0, 0, 0, 0};
    GetWindowRect(field, &r);
    // As wide as the field (the words wrap), and just under it.
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, r.right - r.left);
    SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(r.left, r.bottom + 2));
    SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  }
  if (g_timer != 0) KillTimer(nullptr, g_timer);
  g_timer = SetTimer(nullptr, 0, FIELD_NOTICE_MS, FieldLimit_OnTimer);
}

HWND FieldLimit_Tip() {
  if (g_tip == nullptr || !IsWindow(g_tip) || !IsWindowVisible(g_tip))
    return nullptr;
  return g_tip;
}

void FieldLimit_Dismiss() {
  if (g_timer != 0) KillTimer(nullptr, g_timer);
  g_timer = 0;
  if (g_tip != nullptr && IsWindow(g_tip)) {
    TTTOOLINFOA tool = FieldLimit_ToolInfo(g_tipOwner);
    SendMessageA(g_tip, TTM_TRACKACTIVATE, FALSE,
                 reinterpret_cast<LPARAM>(&tool));
  }
  // The resting text comes back unless something else has been said since.
  if (!g_text.empty() && Status_Text() == g_text) Status_ShowResting();
  g_text.clear();
}
