// Lock and unlock: by the command, idle time, a session lock and
// minimising; deferred behind a modal dialog; unlocking with a wrong
// password, Cancel and the right one.
#include "app/main_window_win.h"
#include "sections/section_state.h"
#include "tests/gui/keeper_fixture.h"

namespace {

class KeeperLock : public KeeperTest {
 protected:
  // Answers the unlock prompt with password; checks that it starts empty.
  void ExpectPrompt(const std::string &password, int button = IDOK) {
    DialogAction prompt;
    prompt.caption = "Unlock Quorvane";
    prompt.before = [password](HWND d) {
      EXPECT_EQ(Gui_ItemText(d, IDC_UNLOCK_PASSWORD), "");
      SetDlgItemTextA(d, IDC_UNLOCK_PASSWORD, password.c_str());
    };
    prompt.button = button;
    Gui_Expect(prompt);
  }

  // Answers the login prompt of Open User Account with password.
  void ExpectLoginPrompt(const std::string &password) {
    DialogAction prompt;
    prompt.caption = "Account Password";
    prompt.texts = {{IDC_PASSWORD_TEXT, password}};
    Gui_Expect(prompt);
  }

  // The box around the pixels of the system's text colour on the blank
  // page, as the window shows it; empty when there are none.
  static RECT LockedWords() {
    RedrawWindow(MainWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const RECT page = Main_BlankPage();
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    RECT box = {page.right, page.bottom, page.left, page.top};
    HDC dc = GetDC(MainWindow);
    for (int y = page.top; y < page.bottom; ++y)
      for (int x = page.left; x < page.right; ++x) {
        if (GetPixel(dc, x, y) != ink) continue;
        box.left = x < box.left ? x : box.left;
        box.right = x + 1 > box.right ? x + 1 : box.right;
        box.top = y < box.top ? y : box.top;
        box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
      }
    ReleaseDC(MainWindow, dc);
    if (box.right <= box.left) return RECT{0, 0, 0, 0};
    return box;
  }

  // The size the locked window's words take in the pages' font.
  static SIZE LockedWordsSize() {
    HDC dc = GetDC(MainWindow);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(
                                       Page_Window('V'), WM_GETFONT, 0, 0)));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, MAIN_LOCKED_TEXT, lstrlenA(MAIN_LOCKED_TEXT),
                          &size);
    SelectObject(dc, old);
    ReleaseDC(MainWindow, dc);
    return size;
  }

  static std::string Title() { return Gui_WindowText(MainWindow); }

  // shown: the window is on the screen (not minimised into the tray).
  static void ExpectLocked(bool shown = true) {
    EXPECT_TRUE(Lock_IsLocked());
    EXPECT_EQ(Title(), "Quorvane User: Alice (locked)");
    EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
    EXPECT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(Page_Window('V')));
    EXPECT_EQ(Gui_ItemText(Page_Window('V'), IDC_WWW_PASSWORD), "");
    EXPECT_FALSE(Gui_MenuEnabled(IDM_NAV_WWW));
    EXPECT_FALSE(Gui_ButtonEnabled('V'));
    EXPECT_TRUE(Gui_MenuEnabled(IDM_OPEN_ACCOUNT));
    char text[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_LOCK, text, sizeof text,
                   MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), "&Unlock\tCtrl+L");
    // The window says so: the list greyed, the status bar, and the words
    // on the blank page, centred.
    EXPECT_FALSE(IsWindowEnabled(KeywordList));
    EXPECT_EQ(StatusText(), "Locked");
    if (!shown) return;
    const RECT words = LockedWords();
    const RECT page = Main_BlankPage();
    const SIZE size = LockedWordsSize();
    EXPECT_LE(words.right - words.left, size.cx);
    EXPECT_GE(words.right - words.left, size.cx - 4);
    EXPECT_LE(words.bottom - words.top, size.cy);
    EXPECT_GE(words.bottom - words.top, size.cy / 2);
    EXPECT_NEAR((words.left + words.right) / 2, (page.left + page.right) / 2,
                3);
    EXPECT_NEAR((words.top + words.bottom) / 2, (page.top + page.bottom) / 2,
                size.cy / 2 + 1);
  }

  static void ExpectUnlocked() {
    EXPECT_FALSE(Lock_IsLocked());
    EXPECT_TRUE(IsWindowEnabled(KeywordList));
    EXPECT_EQ(StatusText(), "Ready");
  }
};

TEST_F(KeeperLock, UnlockWrongCancelRightBringsBackTheSameEntry) {
  StartWithWwwRecords({{"Same", "first.example", "a", "pw1"},
                       {"Zed", "zed.example", "c", "pw3"}});
  Shell_Command(IDM_NAV_WWW);  // saved, and the first "Same" is shown
  const LRESULT first = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  ASSERT_EQ(Shell_WwwUrl(), "first.example");
  // A second "Same", shown as just added: its own list entry.
  Shell_AddRecord("Same");
  SetDlgItemTextA(Page_Window('V'), IDC_WWW_URL, "third.example");
  const LRESULT third = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  ASSERT_NE(third, first);
  RememberPassword = 1;  // the prompt is empty all the same

  Gui_PressKey(MainWindow, 'L', true);
  ExpectLocked();
  Gui_SaveScreenshot(MainWindow, "keeper_locked_window");

  ExpectPrompt("wrong");
  Gui_ExpectMessage("Password");
  Shell_Command(IDM_LOCK);
  EXPECT_EQ(Gui_MessageTexts().back(), "Invalid Password");
  ExpectLocked();

  ExpectPrompt("secret", IDCANCEL);
  Shell_Command(IDM_LOCK);
  ExpectLocked();

  // A click on the blank page asks too; the right password brings back the
  // section, the list entry and the record, all saved.
  ExpectPrompt("secret");
  PostMessageA(MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 200));
  Gui_Pump(50);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  ExpectUnlocked();
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Title(), "Quorvane User: Alice");
  EXPECT_EQ(SendMessageA(KeywordList, CB_GETCURSEL, 0, 0), third);
  EXPECT_EQ(Shell_WwwUrl(), "third.example");
  EXPECT_TRUE(Gui_MenuEnabled(IDM_NAV_WWW));
  EXPECT_TRUE(Gui_ButtonPressed('V'));
  char text[64] = {};
  GetMenuStringA(GetMenu(MainWindow), IDM_LOCK, text, sizeof text,
                 MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), "&Lock\tCtrl+L");
}

TEST_F(KeeperLock, IdleTimeLocksAndInputRestartsTheCount) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pw"}});
  Keeper_SetTestDelays(3, -1);
  Tick(IDT_TIMER_IDLE, 2);
  Gui_PressKey(WwwField(IDC_WWW_URL), VK_RIGHT);
  Tick(IDT_TIMER_IDLE, 2);
  EXPECT_FALSE(Lock_IsLocked());
  Tick(IDT_TIMER_IDLE);
  ExpectLocked();
  // 0 means never.
  ExpectPrompt("secret");
  Shell_Command(IDM_LOCK);
  ASSERT_FALSE(Lock_IsLocked());
  Keeper_SetTestDelays(0, -1);
  Tick(IDT_TIMER_IDLE, 5);
  EXPECT_FALSE(Lock_IsLocked());
}

TEST_F(KeeperLock, SessionLockAndMinimiseLock) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pw"}});
  PostMessageA(MainWindow, WM_WTSSESSION_CHANGE, 0x8 /* unlock */, 0);
  Gui_Pump(20);
  EXPECT_FALSE(Lock_IsLocked());
  PostMessageA(MainWindow, WM_WTSSESSION_CHANGE, 0x7 /* lock */, 0);
  Gui_Pump(20);
  ExpectLocked();
  ExpectPrompt("secret");
  Shell_Command(IDM_LOCK);
  ASSERT_FALSE(Lock_IsLocked());

  // Minimising locks only when the person chose it; the return from the
  // tray asks for the password.
  KeeperSettings settings = Keeper_Settings();
  settings.lockOnMinimise = false;
  Keeper_SetSettings(settings);
  ShowWindow(MainWindow, SW_MINIMIZE);
  Gui_Pump(20);
  EXPECT_FALSE(Lock_IsLocked());
  ShowWindow(MainWindow, SW_RESTORE);
  settings.lockOnMinimise = true;
  Keeper_SetSettings(settings);
  ShowWindow(MainWindow, SW_MINIMIZE);
  Gui_Pump(20);
  ExpectLocked(false);
  ExpectPrompt("secret");
  SendMessageA(MainWindow, WM_TRAY_CALLBACK, 0, WM_LBUTTONDOWN);
  Gui_Pump(50);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_FALSE(Lock_IsLocked());
  EXPECT_TRUE(IsWindowVisible(MainWindow));
}

TEST_F(KeeperLock, ALockDueInsideAModalDialogWaitsForItsEnd) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pw"}});
  bool lockedInside = true;
  DialogAction about;
  about.caption = "About Quorvane";
  about.before = [&](HWND) {
    SendMessageA(MainWindow, WM_WTSSESSION_CHANGE, 0x7, 0);
    Keeper_SetTestDelays(1, -1);
    SendMessageA(MainWindow, WM_TIMER, IDT_TIMER_IDLE, 0);
    lockedInside = Lock_IsLocked() || CurrentAccount == ACCOUNT_NONE;
  };
  Gui_Expect(about);
  Shell_Command(IDM_ABOUT);
  EXPECT_FALSE(lockedInside);
  Gui_Pump(30);
  ExpectLocked();
  // File, Open User Account still opens an account; the lock is gone.
  DialogAction open;
  open.caption = "Open User Account";
  open.before = [](HWND d) {
    SendDlgItemMessageA(d, IDC_OPEN_USERS, LB_SETCURSEL, 0, 0);
  };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  ExpectLoginPrompt("secret");
  Gui_ExpectMessage("Account Opened");
  Shell_Command(IDM_OPEN_ACCOUNT);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  ExpectUnlocked();
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: Alice");
}

// The unlock prompt is a dialog of its own: it names the account, starts
// empty whatever Remember Password says, has no Remember Password, and
// stands over the main window, as does its "Invalid Password".
TEST_F(KeeperLock, TheUnlockDialogNamesTheAccountAndStandsOverTheWindow) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pw"}});
  RememberPassword = 1;
  Shell_Command(IDM_LOCK);
  ExpectLocked();
  std::string prompt, typed = "<not seen>";
  HWND owner = nullptr, remember = nullptr;
  bool checkBox = false;
  DialogAction unlock;
  unlock.caption = "Unlock Quorvane";
  unlock.before = [&](HWND d) {
    prompt = Gui_ItemText(d, IDC_UNLOCK_PROMPT);
    typed = Gui_ItemText(d, IDC_UNLOCK_PASSWORD);
    owner = GetWindow(d, GW_OWNER);
    remember = GetDlgItem(d, IDC_PASSWORD_REMEMBER);
    for (HWND c = GetWindow(d, GW_CHILD); c != nullptr;
         c = GetWindow(c, GW_HWNDNEXT))
      if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX &&
          Gui_WindowText(c).find("Remember") != std::string::npos)
        checkBox = true;
    Gui_SaveScreenshot(d, "keeper_unlock_dialog");
    SetDlgItemTextA(d, IDC_UNLOCK_PASSWORD, "wrong");
  };
  Gui_Expect(unlock);
  Gui_ExpectMessage("Password");
  Shell_Command(IDM_LOCK);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(prompt, "Enter the password of Alice to unlock.");
  EXPECT_EQ(typed, "");
  EXPECT_EQ(owner, MainWindow);
  EXPECT_EQ(remember, nullptr);
  EXPECT_FALSE(checkBox);
  ASSERT_FALSE(Gui_Seen().empty());
  EXPECT_EQ(Gui_Seen().back().text, "Invalid Password");
  EXPECT_EQ(Gui_Seen().back().owner, MainWindow);
  ExpectLocked();
  ExpectPrompt("secret");
  Shell_Command(IDM_LOCK);
  ExpectUnlocked();
}

}  // namespace
