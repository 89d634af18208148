// The fixture of the copy, lock and settings tests: a first-run account
// "Alice" (password "secret") on its WWW section, the clipboard read and
// written as another program would, and the keeper's timers stopped so
// that tests drive them by posting WM_TIMER.
#ifndef QUORVANE_TESTS_GUI_KEEPER_FIXTURE_H
#define QUORVANE_TESTS_GUI_KEEPER_FIXTURE_H

#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/clipboard_win.h"
#include "app/keeper_win.h"
#include "accounts/account_lock_win.h"
#include "sections/page_windows_win.h"
#include "resources/resource.h"
#include "tests/clipboard_text_win.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/shell_test_helpers.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

class KeeperTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Keeper_SetTestDelays(-1, -1);
    // Another test's shut-down may have ended the input watch.
    Keeper_Start();
    KillTimer(MainWindow, IDT_TIMER_IDLE);
  }
  void TearDown() override {
    Clipboard_ClearIfOurs();
    Keeper_SetTestDelays(-1, -1);
    HidePasswords = 0;
    RememberPassword = 0;
    GuiTest::TearDown();
    SetTimer(MainWindow, IDT_TIMER_IDLE, 1000, nullptr);
  }

  // Starts account Alice with records given as keyword and URL, USER_ID,
  // PASSWORD of the WWW section, added through Add Record.
  void StartWithWwwRecords(
      const std::vector<std::vector<std::string>> &records) {
    StartFirstRun("Alice", "secret");
    for (const auto &r : records) {
      Shell_AddRecord(r[0]);
      SetDlgItemTextA(Page_Window('V'), IDC_WWW_URL, r[1].c_str());
      SetDlgItemTextA(Page_Window('V'), IDC_WWW_USER_ID, r[2].c_str());
      SetDlgItemTextA(Page_Window('V'), IDC_WWW_PASSWORD, r[3].c_str());
    }
  }

  // Posts one tick of a keeper timer and lets the main loop run it.
  static void Tick(UINT_PTR timer, int count = 1) {
    for (int i = 0; i < count; ++i) {
      PostMessageA(MainWindow, WM_TIMER, timer, 0);
      Gui_Pump(5);
    }
  }

  static std::string StatusText() {
    char text[128] = {};
    SendMessageA(StatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
  }

  // The clipboard's text; "<none>" when it holds no text.
  static std::string ClipboardText() { return Test_ClipboardText(); }

  // The DWORD under a registered format; -1 when the format is missing.
  static long ClipboardMark(const char *format) {
    long value = -1;
    if (!OpenClipboard(nullptr)) return -2;
    HANDLE data = GetClipboardData(RegisterClipboardFormatA(format));
    if (data != nullptr && GlobalSize(data) >= sizeof(DWORD)) {
      const DWORD *p = static_cast<const DWORD *>(GlobalLock(data));
      if (p != nullptr) value = static_cast<long>(*p);
      GlobalUnlock(data);
    }
    CloseClipboard();
    return value;
  }

  // What another program does: its own text on the clipboard.
  static void CopyElsewhere(const std::string &text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
  }

  static void ExpectMarked() {
    EXPECT_EQ(ClipboardMark("ExcludeClipboardContentFromMonitorProcessing"), 0);
    EXPECT_EQ(ClipboardMark("CanIncludeInClipboardHistory"), 0);
    EXPECT_EQ(ClipboardMark("CanUploadToCloudClipboard"), 0);
  }

  static HWND WwwField(int id) { return GetDlgItem(Page_Window('V'), id); }
};

#endif
