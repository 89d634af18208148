// Lock and unlock: by the command, idle time, a session lock and
// minimising; deferred behind a modal dialog; unlocking with a wrong
// password, Cancel and the right one.
#include "sections/section_state.h"
#include "tests/gui/keeper_fixture.h"

namespace {

class KeeperLock : public KeeperTest {
 protected:
  // Answers the unlock prompt with password; checks that it starts empty.
  void ExpectPrompt(const std::string &password, int button = IDOK) {
    DialogAction prompt;
    prompt.caption = "Account Password";
    prompt.before = [password](HWND d) {
      EXPECT_EQ(Gui_ItemText(d, IDC_PASSWORD_TEXT), "");
      SetDlgItemTextA(d, IDC_PASSWORD_TEXT, password.c_str());
    };
    prompt.button = button;
    Gui_Expect(prompt);
  }

  static std::string Title() { return Gui_WindowText(MainWindow); }

  static void ExpectLocked() {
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
  EXPECT_FALSE(Lock_IsLocked());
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
  ExpectLocked();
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
  ExpectPrompt("secret");
  Gui_ExpectMessage("Account Opened");
  Shell_Command(IDM_OPEN_ACCOUNT);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_FALSE(Lock_IsLocked());
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: Alice");
}

}  // namespace
