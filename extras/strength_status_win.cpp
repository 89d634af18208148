// The status bar's strength line. The pages with a password field are
// subclassed, each keeping its original procedure and its password field
// as window properties: the field's EN_SETFOCUS, EN_CHANGE and
// EN_KILLFOCUS reach its page and pass through to the page's own handling.
#include "extras/strength_status_win.h"

#include "base/app_windows_win.h"
#include "base/status_bar_win.h"
#include "extras/password_strength.h"
#include "sections/page_bindings.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"
#include "storage/secret_wipe.h"

#include <commctrl.h>

#include <vector>

namespace {

const char kOriginalProc[] = "Quorvane.StrengthPageProc";
const char kField[] = "Quorvane.StrengthField";

// While the line is shown: the line, and what the status bar read before.
bool g_showing = false;
std::string g_line;
std::string g_before;

void StrengthStatus_OnFieldCommand(WORD code, HWND field) {
  switch (code) {
    case EN_SETFOCUS:
      StrengthStatus_Show(field);
      break;
    case EN_CHANGE:
      // A record load sets the text of a field that has no focus.
      if (GetFocus() == field) StrengthStatus_Show(field);
      break;
    case EN_KILLFOCUS:
      StrengthStatus_Leave();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK StrengthStatus_PageProc(HWND page, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  WNDPROC original = reinterpret_cast<WNDPROC>(GetPropA(page, kOriginalProc));
  if (message == WM_COMMAND && lParam != 0 &&
      reinterpret_cast<HANDLE>(lParam) == GetPropA(page, kField))
    StrengthStatus_OnFieldCommand(HIWORD(wParam),
                                  reinterpret_cast<HWND>(lParam));
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(page, kOriginalProc);
    RemovePropA(page, kField);
  }
  return CallWindowProcA(original, page, message, wParam, lParam);
}

// The page's password field (its scrambled binding: WWW, e-mail and bank
// have one); null for none. PINs, card numbers, keys and combinations are
// short by nature and not rated.
HWND StrengthStatus_FieldOf(SectionCode code, HWND page) {
  const PageLayout *layout = Page_Layout(code);
  if (layout == nullptr || page == nullptr) return nullptr;
  for (int i = 0; i < layout->count; ++i)
    if (layout->bindings[i].scrambled)
      return GetDlgItem(page, layout->bindings[i].controlId);
  return nullptr;
}

}  // namespace

void StrengthStatus_Attach() {
  for (const SectionInfo &info : SECTIONS) {
    HWND page = Page_Window(info.code);
    HWND field = StrengthStatus_FieldOf(info.code, page);
    if (field == nullptr || GetPropA(page, kOriginalProc) != nullptr) continue;
    SetPropA(page, kField, field);
    SetPropA(page, kOriginalProc,
             reinterpret_cast<HANDLE>(GetWindowLongPtrA(page, GWLP_WNDPROC)));
    SetWindowLongPtrA(page, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(StrengthStatus_PageProc));
  }
}

std::string StrengthStatus_Line(const char *password) {
  return Strength_StatusText(Strength_Rate(password));
}

void StrengthStatus_Show(HWND field) {
  if (field == nullptr || StatusBar == nullptr) return;
  const int length = GetWindowTextLengthA(field);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1,
                         '\0');
  GetWindowTextA(field, text.data(), static_cast<int>(text.size()));
  const std::string line = StrengthStatus_Line(text.data());
  Secret_Wipe(text.data(), text.size());
  // What the status bar read before the line (a countdown may have
  // written over the line since it was shown).
  const std::string now = Status_Text();
  if (!g_showing || now != g_line) g_before = now;
  g_line = line;
  g_showing = true;
  Status_Show(line);
}

void StrengthStatus_Leave() {
  if (!g_showing) return;
  g_showing = false;
  if (Status_Text() == g_line) Status_Show(g_before);
  g_line.clear();
  g_before.clear();
}
