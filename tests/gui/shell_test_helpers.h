// Small steps the shell's GUI tests share: commands, records, toolbar
// clicks and the WWW page's fields.
#ifndef QUORVANE_TESTS_GUI_SHELL_TEST_HELPERS_H
#define QUORVANE_TESTS_GUI_SHELL_TEST_HELPERS_H

#include "app/main_children_win.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "tests/gui/gui_support.h"

#include <commctrl.h>

#include <string>

// A command as the menu sends it (high word 0).
inline void Shell_Command(int id) {
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Add Record with keyword given in the "Keyword / Title" dialog.
inline void Shell_AddRecord(const std::string &keyword) {
  DialogAction action;
  action.caption = "Keyword / Title";
  action.texts = {{IDC_KEYWORD_TEXT, keyword}};
  Gui_Expect(action);
  Shell_Command(IDM_ADD_RECORD);
}

// A click on a toolbar button, through the toolbar's own mouse handling
// (so its check group moves the pressed button as a person's click does).
inline void Shell_ClickButton(int commandId) {
  LRESULT index = SendMessageA(Toolbar, TB_COMMANDTOINDEX, commandId, 0);
  RECT r = {};
  SendMessageA(Toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageA(Toolbar, WM_MOUSEMOVE, 0, at);
  PostMessageA(Toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(Toolbar, WM_LBUTTONUP, 0, at);
  Gui_Pump(50);
}

inline HWND Shell_Page(SectionCode code) { return Page_Window(code); }

inline std::string Shell_WwwUrl() {
  return Gui_ItemText(Shell_Page('V'), IDC_WWW_URL);
}

inline void Shell_SetWwwUrl(const std::string &url) {
  SetDlgItemTextA(Shell_Page('V'), IDC_WWW_URL, url.c_str());
}

inline std::string Shell_SelectedKeyword() {
  LRESULT i = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return std::string();
  char text[100] = {};
  if (SendMessageA(KeywordList, CB_GETLBTEXTLEN, i, 0) >= 100)
    return std::string();
  SendMessageA(KeywordList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
  // Entries filled from the table carry the field's trailing blanks.
  std::string keyword = text;
  return keyword.substr(0, keyword.find_last_not_of(' ') + 1);
}

#endif
