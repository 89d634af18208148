// The window procedure and the loop: tooltips, hiding in the notification
// area, the keyword list, the accelerator path, and closing.
#include "app/app_main_win.h"
#include "app/main_window_win.h"
#include "base/app_directory.h"
#include "base/app_state.h"
#include "storage/engine.h"
#include "storage/text.h"
#include "tests/gui/shell_test_helpers.h"

#include <shellapi.h>

#include <string>

namespace {

class ShellWindow : public GuiTest {};

// Whether the notification-area icon is there: only an existing icon can
// be modified.
bool TrayIconPresent() {
  NOTIFYICONDATAA record = {};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = MainWindow;
  record.uID = TRAY_ICON_ID;
  record.uFlags = NIF_TIP;
  lstrcpyA(record.szTip, "Quorvane, Brimtoral Software");
  return Shell_NotifyIconA(NIM_MODIFY, &record) != 0;
}

// What the main window answers to the tooltip request the toolbar sends.
std::string TooltipFor(UINT_PTR id) {
  TOOLTIPTEXTA request = {};
  request.hdr.hwndFrom =
      reinterpret_cast<HWND>(SendMessageA(Toolbar, TB_GETTOOLTIPS, 0, 0));
  request.hdr.idFrom = id;
  request.hdr.code = TTN_NEEDTEXTA;
  SendMessageA(MainWindow, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&request));
  return request.szText;
}

TEST_F(ShellWindow, TooltipsFollowTheHideTipsOption) {
  ASSERT_NE(SendMessageA(Toolbar, TB_GETTOOLTIPS, 0, 0), 0);
  HideTips = 0;
  EXPECT_EQ(TooltipFor(88), "Credit Cards");
  EXPECT_EQ(TooltipFor(80), "Open an existing account");
  EXPECT_EQ(TooltipFor(94), "Phone numbers and email addresses");
  EXPECT_EQ(TooltipFor(95), "");
  EXPECT_EQ(TooltipFor(0), "");
  HideTips = 1;
  EXPECT_EQ(TooltipFor(88), "");
  HideTips = 0;
}

TEST_F(ShellWindow, EveryTipFitsTheRequest) {
  for (UINT_PTR id = 80; id <= 94; ++id) {
    const char *tip = Main_TooltipFor(id);
    ASSERT_NE(tip, nullptr) << id;
    EXPECT_LT(std::string(tip).size(), 80u);
    EXPECT_EQ(TooltipFor(id), tip);
  }
}

TEST_F(ShellWindow, MinimisingHidesAndALeftClickOnTheIconRestores) {
  ShowWindow(MainWindow, SW_MINIMIZE);
  Gui_Pump(50);
  EXPECT_FALSE(IsWindowVisible(MainWindow));
  SendMessageA(MainWindow, WM_TRAY_CALLBACK, TRAY_ICON_ID, WM_RBUTTONDOWN);
  SendMessageA(MainWindow, WM_TRAY_CALLBACK, TRAY_ICON_ID, WM_MOUSEMOVE);
  Gui_Pump(20);
  EXPECT_FALSE(IsWindowVisible(MainWindow));
  SendMessageA(MainWindow, WM_TRAY_CALLBACK, TRAY_ICON_ID, WM_LBUTTONDOWN);
  Gui_Pump(50);
  EXPECT_TRUE(IsWindowVisible(MainWindow));
  EXPECT_FALSE(IsIconic(MainWindow));
}

TEST_F(ShellWindow, StatusBarStaysAtTheBottomEdge) {
  RECT client, bar;
  GetClientRect(MainWindow, &client);
  GetWindowRect(StatusBar, &bar);
  POINT bottomRight = {bar.right, bar.bottom};
  ScreenToClient(MainWindow, &bottomRight);
  EXPECT_EQ(bottomRight.y, client.bottom);
  EXPECT_EQ(Gui_WindowText(StatusBar), "Ready");
}

TEST_F(ShellWindow, ChoosingAKeywordSavesTheShownRecordFirst) {
  StartFirstRun("Fay", "pw");
  Shell_AddRecord("alpha");
  Shell_AddRecord("beta");
  Shell_SetWwwUrl("beta-url");  // Add Record left the page writable
  SendMessageA(KeywordList, CB_SETCURSEL, 0, 0);
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(KeywordList));
  EXPECT_EQ(Shell_WwwUrl(), "");
  SendMessageA(KeywordList, CB_SETCURSEL, 1, 0);
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(KeywordList));
  EXPECT_EQ(Shell_WwwUrl(), "beta-url");
}

TEST_F(ShellWindow, AnEmptyKeywordListWithoutAnAccountDoesNothing) {
  CurrentSection = SECTION_NONE;
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(KeywordList));
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_TRUE(Gui_Seen().empty());
}

TEST_F(ShellWindow, AnAcceleratorCommandSavesThePageAndShowsTheSelection) {
  StartFirstRun("Gus", "pw");
  Shell_AddRecord("alpha");
  Shell_SetWwwUrl("alpha-url");
  Shell_AddRecord("beta");
  Shell_SetWwwUrl("beta-url");
  // The list shows "alpha" chosen, but nothing told the window: the page
  // still shows beta, being edited.
  SendMessageA(KeywordList, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Shell_WwwUrl(), "beta-url");
  DialogAction done;
  done.caption = "Password Generator";
  done.button = IDCANCEL;
  Gui_Expect(done);
  // Ctrl+G in the page field that is being edited: the accelerator opens
  // the generator, and after it the page is saved and the selection shown.
  Gui_PressKey(GetDlgItem(Shell_Page('V'), IDC_WWW_URL), 'G', true);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(Shell_WwwUrl(), "alpha-url");  // the selection is shown
  SendMessageA(KeywordList, CB_SETCURSEL, 1, 0);
  Main_ShowSelectedRecord();
  EXPECT_EQ(Shell_WwwUrl(), "beta-url");  // and beta's edit was saved
}

TEST_F(ShellWindow, F2FromAPageFieldReshowsTheFirstRecordOfWww) {
  StartFirstRun("Hal", "pw");
  Shell_AddRecord("beta");
  Shell_SetWwwUrl("beta-url");
  Shell_AddRecord("alpha");
  Shell_SetWwwUrl("alpha-url");
  SendMessageA(KeywordList, CB_SETCURSEL, 1, 0);
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(KeywordList));
  ASSERT_EQ(Shell_SelectedKeyword(), "beta");
  Gui_PressKey(GetDlgItem(Shell_Page('V'), IDC_WWW_URL), VK_F2);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Shell_SelectedKeyword(), "alpha");
  EXPECT_EQ(Shell_WwwUrl(), "alpha-url");
  EXPECT_TRUE(Gui_MenuChecked(40061));
  EXPECT_TRUE(Gui_ButtonPressed(86));
}

// The WWW table of account 1 read back with a context of its own, after
// the program has closed everything.
std::string StoredUrl(const std::string &appDir, const char *keyword) {
  CODE4 reader = {};
  code4init(&reader);
  reader.errOpen = 0;
  std::string result = "<no table>";
  DATA4 *www = d4open(&reader, (appDir + "1\\www1").c_str());
  if (www != nullptr) {
    result = "<no record>";
    FIELD4 *key = d4field(www, "KEYWORD");
    FIELD4 *url = d4field(www, "URL");
    for (long r = 1; r <= d4recCount(www); ++r) {
      d4go(www, r);
      std::string k = f4str(key);
      Text_TrimRight(&k[0]);
      if (std::string(k.c_str()) == keyword) {
        std::string u = f4str(url);
        result = u.substr(0, u.find_last_not_of(' ') + 1);
      }
    }
    d4close(www);
  }
  code4initUndo(&reader);
  return result;
}

TEST_F(ShellWindow, TheCloseBoxKeepsAnEditAndASecondCloseChangesNothing) {
  StartFirstRun("Ida", "pw");
  Shell_AddRecord("mine");
  Shell_SetWwwUrl("typed-before-closing");
  EXPECT_TRUE(TrayIconPresent());
  SendMessageA(MainWindow, WM_CLOSE, 0, 0);
  EXPECT_FALSE(TrayIconPresent());
  EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_EQ(AccountsTable, nullptr);  // every table closed
  Gui_Pump(20);
  EXPECT_TRUE(Gui_QuitSeen());
  EXPECT_EQ(StoredUrl(AppDir(), "mine"), "typed-before-closing");
  // A queued second click on the close box.
  Gui_ClearQuit();
  SendMessageA(MainWindow, WM_CLOSE, 0, 0);
  Gui_Pump(20);
  EXPECT_EQ(StoredUrl(AppDir(), "mine"), "typed-before-closing");
  EXPECT_TRUE(IsWindow(MainWindow));  // the program never destroys it
}

TEST_F(ShellWindow, TheEndOfTheSessionKeepsAnEditToo) {
  StartFirstRun("Jo", "pw");
  Shell_AddRecord("session");
  Shell_SetWwwUrl("typed-before-logoff");
  SendMessageA(MainWindow, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(AccountsTable, nullptr);  // every table closed
  Gui_Pump(20);
  EXPECT_EQ(StoredUrl(AppDir(), "session"), "typed-before-logoff");
}

TEST_F(ShellWindow, ExitSavesThePageThenCloses) {
  StartFirstRun("Kim", "pw");
  Shell_AddRecord("exit");
  Shell_SetWwwUrl("typed-before-exit");
  Shell_Command(IDM_EXIT);
  EXPECT_EQ(AccountsTable, nullptr);  // every table closed
  Gui_Pump(20);
  EXPECT_TRUE(Gui_QuitSeen());
  EXPECT_EQ(StoredUrl(AppDir(), "exit"), "typed-before-exit");
}

}  // namespace
