// Page fields are subclassed: a masked edit control refuses WM_COPY on
// Windows, and a copy by the control itself would reach clipboard history.
#include "sections/field_copy_win.h"

#include "base/app_windows_win.h"
#include "base/clipboard_win.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "sections/page_windows_win.h"
#include "resources/resource.h"
#include "sections/page_bindings.h"
#include "sections/section_catalog.h"
#include "storage/secret_wipe.h"

#include <windowsx.h>

#include <string>
#include <vector>

namespace {

// Routes copying from the section pages' fields through one path. FieldCopy_Attach puts
// FieldCopy_Proc in front of each field's window procedure and keeps the old one in a window
// property of this name; messages it does not handle itself go on to that one. A copy reads the
// control with FieldCopy_Text and hands the text to FieldCopy_Put, which places it on the
// clipboard and wipes its own string. The pages must exist before the attach, since missing ones
// are skipped.
const char kOriginalProc[] = "Quorvane.FieldProc";

// The control's text, or the selected part of it.
std::string FieldCopy_Text(HWND control, bool selectionOnly) {
  const int length = GetWindowTextLengthA(control);
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(control, buffer.data(), length + 1);
  std::string text(buffer.data());
  Secret_Wipe(buffer.data(), buffer.size());
  if (!selectionOnly) return text;
  DWORD start = 0, end = 0;
  SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  // Without a selection start equals end, so the whole text is returned, as it is for a range past
  // the text read. With "abcdef" and a selection from 2 to 5 the part is "cde".
  if (start >= end || end > text.size()) return text;
  std::string part = text.substr(start, end - start);
  Secret_Wipe(&text[0], text.size());
  return part;
}

// A copy that does not reach the clipboard (another program holds it
// open) is told: the person would otherwise paste whatever was there.
void FieldCopy_Put(std::string text) {
  if (!text.empty() && !Clipboard_CopySecret(text, Clipboard_DelaySeconds())) {
    Ui_MessageBox(
        "Nothing was copied: another program is using the clipboard. Try "
        "again in a moment.",
        "Copy", MB_OK | MB_ICONWARNING);
  }
  Secret_Wipe(&text[0], text.size());
}

LRESULT FieldCopy_OnContextMenu(HWND control, LPARAM lParam) {
  FieldCopy_ShowMenu(control, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  return 0;
}

LRESULT CALLBACK FieldCopy_Proc(HWND control, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  // Fetched before the switch because WM_NCDESTROY removes the property, yet that message must
  // still reach the old procedure afterwards.
  WNDPROC original =
      reinterpret_cast<WNDPROC>(GetPropA(control, kOriginalProc));
  switch (message) {
    case WM_CONTEXTMENU:
      return FieldCopy_OnContextMenu(control, lParam);
    case WM_COPY:
      FieldCopy_CopyFrom(control);
      return 0;
    case WM_CHAR:
      if (wParam == 0x03) {  // Ctrl+C
        FieldCopy_CopyFrom(control);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(control, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(original));
      RemovePropA(control, kOriginalProc);
      break;
    default:
      break;
  }
  return CallWindowProcA(original, control, message, wParam, lParam);
}

void FieldCopy_Subclass(HWND control) {
  // The property also marks a control as done: a second pass would store FieldCopy_Proc as its own
  // original, and it would then call itself without end.
  if (control == nullptr || GetPropA(control, kOriginalProc) != nullptr) return;
  LONG_PTR original = GetWindowLongPtrA(control, GWLP_WNDPROC);
  // Stored before the swap, so that FieldCopy_Proc finds it from its first message on.
  SetPropA(control, kOriginalProc, reinterpret_cast<HANDLE>(original));
  SetWindowLongPtrA(control, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(FieldCopy_Proc));
}

}  // namespace

void FieldCopy_Attach() {
  for (const SectionInfo &info : SECTIONS) {
    HWND page = Page_Window(info.code);
    if (page == nullptr) continue;
    for (int i = 0; i < info.controlCount; ++i)
      FieldCopy_Subclass(GetDlgItem(page, info.controls[i].controlId));
  }
}

void FieldCopy_CopyFrom(HWND control) {
  if (control != nullptr) FieldCopy_Put(FieldCopy_Text(control, true));
}

void FieldCopy_CopyWhole(HWND control) {
  if (control != nullptr) FieldCopy_Put(FieldCopy_Text(control, false));
}

HWND FieldCopy_PageControl(SectionCode code, const char *field) {
  const SectionInfo *info = Section_Info(code);
  if (info == nullptr || field == nullptr) return nullptr;
  for (int i = 0; i < info->controlCount; ++i)
    if (std::string(info->controls[i].field) == field)
      return GetDlgItem(Page_Window(code), info->controls[i].controlId);
  return nullptr;
}

namespace {

struct FieldState {
  bool writable;
  bool masked;
  bool selection;
  bool whollySelected;
  int length;
};

FieldState FieldCopy_State(HWND control) {
  FieldState state = {};
  state.writable = (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) == 0;
  state.masked = SendMessageA(control, EM_GETPASSWORDCHAR, 0, 0) != 0;
  state.length = GetWindowTextLengthA(control);
  DWORD start = 0, end = 0;
  SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  state.selection = start < end;
  state.whollySelected = start == 0 && end >= static_cast<DWORD>(state.length);
  return state;
}

void FieldCopy_AddItem(HMENU menu, UINT command, const char *text,
                       bool enabled) {
  AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command,
              text);
}

}  // namespace

HMENU FieldCopy_BuildMenu(HWND control) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr || control == nullptr) return menu;
  const FieldState f = FieldCopy_State(control);
  const bool canUndo = SendMessageA(control, EM_CANUNDO, 0, 0) != 0;
  const bool text = IsClipboardFormatAvailable(CF_TEXT) != 0;
  FieldCopy_AddItem(menu, IDM_FIELD_UNDO, "&Undo", f.writable && canUndo);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  FieldCopy_AddItem(menu, IDM_FIELD_CUT, "Cu&t",
                    f.writable && !f.masked && f.selection);
  FieldCopy_AddItem(menu, IDM_FIELD_COPY, "&Copy", f.length > 0);
  FieldCopy_AddItem(menu, IDM_FIELD_PASTE, "&Paste", f.writable && text);
  FieldCopy_AddItem(menu, IDM_FIELD_DELETE, "&Delete",
                    f.writable && f.selection);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  FieldCopy_AddItem(menu, IDM_FIELD_SELECT_ALL, "Select &All",
                    f.length > 0 && !f.whollySelected);
  return menu;
}

void FieldCopy_RunMenuCommand(HWND control, UINT command) {
  if (control == nullptr) return;
  switch (command) {
    case IDM_FIELD_UNDO:
      SendMessageA(control, WM_UNDO, 0, 0);
      break;
    case IDM_FIELD_CUT:
      SendMessageA(control, WM_CUT, 0, 0);
      break;
    case IDM_FIELD_COPY:
      FieldCopy_CopyFrom(control);
      break;
    case IDM_FIELD_PASTE:
      SendMessageA(control, WM_PASTE, 0, 0);
      break;
    case IDM_FIELD_DELETE:
      SendMessageA(control, WM_CLEAR, 0, 0);
      break;
    case IDM_FIELD_SELECT_ALL:
      SendMessageA(control, EM_SETSEL, 0, -1);
      break;
    default:
      break;
  }
}

void FieldCopy_ShowMenu(HWND control, int x, int y) {
  if (x == -1 && y == -1) {
    RECT r;
    GetWindowRect(control, &r);
    x = r.left + 4;
    y = r.bottom;
  }
  // As the edit control's own menu does: the field has the focus, so that
  // what the menu does shows in it.
  if (GetFocus() != control) SetFocus(control);
  HMENU menu = FieldCopy_BuildMenu(control);
  if (menu == nullptr) return;
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y,
                     0, control, nullptr));
  DestroyMenu(menu);
  FieldCopy_RunMenuCommand(control, chosen);
}
