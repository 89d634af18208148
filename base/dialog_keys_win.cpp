// Reading order and first focus of a dialog's controls.
#include "base/dialog_keys_win.h"

#include "base/reading_order.h"

#include <vector>

namespace {

bool Dialog_IsClass(HWND control, const char *name) {
  char found[32] = {};
  GetClassNameA(control, found, sizeof found);
  return lstrcmpiA(found, name) == 0;
}

ReadingKind Dialog_ReadingKind(HWND control) {
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  if (Dialog_IsClass(control, "Static")) {
    const LONG type = style & SS_TYPEMASK;
    const bool text = type == SS_LEFT || type == SS_CENTER ||
                      type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ||
                      type == SS_SIMPLE;
    return text ? READING_LABEL : READING_OTHER;
  }
  if (Dialog_IsClass(control, "Edit") || Dialog_IsClass(control, "ListBox") ||
      Dialog_IsClass(control, "ComboBox"))
    return READING_LABELLED;
  if (Dialog_IsClass(control, "Button")) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) return READING_FRAME;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
      return READING_RADIO;
  }
  return READING_OTHER;
}

bool Dialog_IsPushButton(HWND control) {
  if (!Dialog_IsClass(control, "Button")) return false;
  const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

void Dialog_PutInReadingOrder(HWND dialog) {
  std::vector<HWND> controls;
  std::vector<ReadingItem> items;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    controls.push_back(child);
    items.push_back({r.left, r.top, r.right, r.bottom,
                     Dialog_ReadingKind(child), (style & WS_GROUP) != 0});
  }
  HWND after = HWND_TOP;
  for (size_t i : Reading_Order(items)) {
    SetWindowPos(controls[i], after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    after = controls[i];
  }
}

void Dialog_FocusFirst(HWND dialog) {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(dialog, focus)) return;
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  for (HWND item = first; item != nullptr;) {
    if (!Dialog_IsPushButton(item)) {
      SetFocus(item);
      return;
    }
    item = GetNextDlgTabItem(dialog, item, FALSE);
    if (item == first) break;
  }
  const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  HWND button = HIWORD(defaultId) == DC_HASDEFID
                    ? GetDlgItem(dialog, LOWORD(defaultId))
                    : nullptr;
  if (button == nullptr) button = first;
  if (button != nullptr) SetFocus(button);
}
