// What the tests of the guarding share: whether they run under Wine, and
// the Options dialog opened through its command with a look at it.
#ifndef QUORVANE_TESTS_GUI_GUARD_SUPPORT_H
#define QUORVANE_TESTS_GUI_GUARD_SUPPORT_H

#include <windows.h>

#include <functional>
#include <string>

#include "resources/resource.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/shell_test_helpers.h"

// Whether this runs under Wine (ntdll exports wine_get_version).
inline bool Guard_UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr &&
         GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Opens Options through its command; look sees it open, then button
// (IDOK, IDCANCEL, or 0 when look ends it itself) is clicked.
inline void Guard_InOptions(const std::function<void(HWND)> &look,
                            int button = IDCANCEL) {
  DialogAction options;
  options.caption = "Options";
  options.before = look;
  options.button = button;
  Gui_Expect(options);
  Shell_Command(IDM_OPTIONS);
}

#endif
