// The start-up sequence from the registry on: the first run, a later run
// with its login, an unreadable registry, a program directory that is too
// long, and the fatal error that ends the start-up.
#include "accounts/account_dialogs_win.h"
#include "accounts/session_win.h"
#include "accounts/registry.h"
#include "app/app_main_win.h"
#include "app/commands_win.h"
#include "app/main_window_win.h"
#include "base/app_directory.h"
#include "base/app_paths.h"
#include "base/app_state.h"
#include "accounts/session_win.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "tests/gui/shell_test_helpers.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ShellStartup : public GuiTest {
 protected:
  // As if the program had been closed and started again in the same
  // directory: every table closed, the state as App_StartupWindows leaves
  // it.
  void Restart() {
    Account_Close();
    code4closeAll(&Engine);
    AccountsTable = nullptr;
    CurrentAccount = ACCOUNT_NONE;
    CurrentSection = 'V';
    HideTips = HidePasswords = RememberPassword = 0;
    SetWindowTextA(MainWindow, "Quorvane.exe");
    for (int id = 86; id <= 94; ++id)
      SendMessageA(Toolbar, TB_CHECKBUTTON, id, MAKELONG(0, 0));
    Menu_DisableSectionCommands();
    Gui_ClearSeen();
  }

  // No account open; the title is the one a first account that came to
  // nothing leaves, or the window's own (a login that came to nothing
  // leaves it as it was).
  void ExpectNoAccount(const char *title = "Quorvane.exe") {
    EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
    EXPECT_EQ(CurrentSection, SECTION_NONE);
    EXPECT_EQ(Gui_WindowText(MainWindow), title);
    EXPECT_FALSE(Gui_MenuEnabled(40061));
    EXPECT_FALSE(Gui_MenuEnabled(40006));
    EXPECT_FALSE(Gui_ButtonEnabled(84));
    EXPECT_TRUE(Gui_ButtonEnabled(80));
    EXPECT_TRUE(Gui_MenuEnabled(40016));
    for (int b = 86; b <= 94; ++b) EXPECT_FALSE(Gui_ButtonPressed(b)) << b;
  }
};

// The window painted itself once the WWW page was made, before the other
// eight pages were.
TEST_F(ShellStartup, TheWindowPaintsBeforeTheOtherPagesAreMade) {
  EXPECT_EQ(Main_PagesAtFirstPaint(), 1);
  for (const SectionInfo &info : SECTIONS)
    EXPECT_NE(Page_Window(info.code), nullptr) << info.code;
}

TEST_F(ShellStartup, FirstRunCreatesTheRegistryAndShowsAccountOne) {
  bool windowVisibleUnderDialog = false;
  DialogAction action;
  action.caption = "New User Account";
  action.texts = {{1008, "Alice"}, {1009, "pw"}, {1010, "pw"}};
  action.before = [&](HWND) {
    windowVisibleUnderDialog = IsWindowVisible(MainWindow) != 0;
  };
  Gui_Expect(action);
  App_StartupAccount();
  EXPECT_TRUE(windowVisibleUnderDialog);
  EXPECT_TRUE(FileExists(AppFile("ACCOUNTS.DBF")) ||
              FileExists(AppFile("Accounts.dbf")));
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_TRUE(Gui_ButtonPressed(86));
  EXPECT_TRUE(Gui_MenuChecked(40061));
  EXPECT_TRUE(IsWindowVisible(Shell_Page('V')));
  EXPECT_EQ(Gui_WindowText(MainWindow), "Quorvane User: Alice");
}

TEST_F(ShellStartup, ALaterRunAsksThePasswordAndOpensWww) {
  StartFirstRun("Bea", "right");
  Shell_AddRecord("kept");
  Restart();
  StartWithLogin("right");
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_TRUE(Gui_ButtonPressed(86));
  EXPECT_EQ(Shell_SelectedKeyword(), "kept");
  EXPECT_EQ(Gui_WindowText(MainWindow), "Quorvane User: Bea");
}

TEST_F(ShellStartup, AWrongPasswordLeavesNoAccountOpen) {
  StartFirstRun("Cy", "right");
  Restart();
  DialogAction login;
  login.caption = "Account Password";
  login.texts = {{1013, "wrong"}};
  Gui_Expect(login);
  Gui_ExpectMessage("Password");  // "Invalid Password"
  App_StartupAccount();
  ASSERT_EQ(Gui_MessageTexts().size(), 1u);
  EXPECT_EQ(Gui_MessageTexts()[0], "Invalid Password");
  ExpectNoAccount();
  // F2 does nothing in this state.
  Gui_PressKey(MainWindow, VK_F2);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
}

TEST_F(ShellStartup, ACancelledPromptLeavesNoAccountOpenWithoutAMessage) {
  StartFirstRun("Di", "right");
  Restart();
  DialogAction cancel;
  cancel.caption = "Account Password";
  cancel.button = IDCANCEL;
  // The prompt for the default account leaves the title as it is.
  std::string titleDuringPrompt;
  cancel.before = [&titleDuringPrompt](HWND) {
    titleDuringPrompt = Gui_WindowText(MainWindow);
  };
  Gui_Expect(cancel);
  App_StartupAccount();
  EXPECT_TRUE(Gui_MessageTexts().empty());
  ExpectNoAccount();
  EXPECT_EQ(titleDuringPrompt, "Quorvane.exe");
}

// When the default account's record is gone, the prompt falls back to the
// first account and the title names it while it asks; a login that comes
// to nothing leaves the window's own title, and a right one the account's.
TEST_F(ShellStartup, TheFallBackPromptNamesItsAccount) {
  StartFirstRun("Al", "one");
  ASSERT_EQ(Accounts_AddRecord("Eve", "two", 2), true);
  Master_SetDefault(3);  // names no account; the first one is Al's
  struct Case {
    const char *typed;
    int button;
    const char *after;
  };
  const Case cases[] = {{"wrong", IDOK, "Quorvane.exe"},
                        {"", IDCANCEL, "Quorvane.exe"},
                        {"one", IDOK, "Quorvane User: Al"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    Restart();
    std::string titleDuringPrompt;
    DialogAction login;
    login.caption = "Account Password";
    login.texts = {{IDC_PASSWORD_TEXT, c.typed}};
    login.button = c.button;
    login.before = [&titleDuringPrompt](HWND) {
      titleDuringPrompt = Gui_WindowText(MainWindow);
    };
    Gui_Expect(login);
    if (std::string(c.typed) == "wrong") Gui_ExpectMessage("Password");
    App_StartupAccount();
    EXPECT_EQ(Gui_PendingActions(), 0u);
    EXPECT_EQ(titleDuringPrompt, "Quorvane User: Al");
    EXPECT_EQ(Gui_WindowText(MainWindow), c.after);
  }
  EXPECT_EQ(CurrentAccount, 1);
}

TEST_F(ShellStartup, AnUnreadableRegistryIsLeftAloneAndNoAccountOpens) {
  const std::string junk(700, '\x7f');
  {
    std::ofstream out(AppFile("ACCOUNTS.DBF"), std::ios::binary);
    out << junk;
  }
  Gui_ExpectMessage("Account File Error");
  App_StartupAccount();
  ASSERT_EQ(Gui_MessageTexts().size(), 1u);
  EXPECT_NE(Gui_MessageTexts()[0].find("left as it is"), std::string::npos)
      << Gui_MessageTexts()[0];
  EXPECT_EQ(ReadBytes(AppFile("ACCOUNTS.DBF")), junk);
  ExpectNoAccount("Quorvane.exe");
  EXPECT_FALSE(Session_Ending());
}

TEST_F(ShellStartup, AProgramDirectoryTooLongStopsTheStartUp) {
  // One character more than the longest directory the program accepts.
  std::string longDir = AppDir();
  longDir += std::string(App_DirectoryLimit() - longDir.size(), 'd') + "\\";
  ASSERT_EQ(longDir.size(), App_DirectoryLimit() + 1);
  App_SetDirectoryOverride(longDir.c_str());
  Gui_ExpectMessage("Path Too Long");
  App_StartupAccount();
  EXPECT_EQ(Gui_Seen().size(), 1u);
  EXPECT_TRUE(Session_Ending());
  Gui_Pump(20);
  EXPECT_TRUE(Gui_QuitSeen());
  EXPECT_EQ(AccountsTable, nullptr);  // every table closed
  EXPECT_FALSE(Gui_ButtonPressed(86));
  App_SetDirectoryOverride(AppDir().c_str());
  EXPECT_FALSE(FileExists(AppFile("ACCOUNTS.DBF")));
}

TEST_F(ShellStartup, ACancelledFirstAccountOpensNoAccount) {
  DialogAction cancel;
  cancel.caption = "New User Account";
  cancel.button = IDCANCEL;
  Gui_Expect(cancel);
  App_StartupAccount();
  EXPECT_TRUE(Gui_MessageTexts().empty());
  EXPECT_FALSE(Session_Ending());
  ExpectNoAccount("Quorvane User: No Account Opened");
  EXPECT_FALSE(Gui_ButtonPressed(86));
  EXPECT_FALSE(Gui_MenuChecked(40061));
  // No account directory was made for an account that does not exist.
  EXPECT_FALSE(FileExists(AppDir() + "1\\WWW1.DBF"));
}

TEST_F(ShellStartup, AFirstRunOpensTheAccountTheDialogCreated) {
  // An older Master.dbf whose ids went up to 4, and an account 1 folder
  // left behind with a record in it: a new registry goes on with id 5 and
  // shows account 5, never the leftover tables of account 1.
  StartFirstRun("Old", "pw");
  ASSERT_EQ(CurrentAccount, 1);
  for (int i = 0; i < 3; ++i) ASSERT_GT(Master_NextId(), 0);
  Restart();
  ASSERT_TRUE(DeleteFileA(AppFile("ACCOUNTS.DBF").c_str()));
  StartFirstRun("New", "pw2");
  EXPECT_EQ(CurrentAccount, 5);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Gui_WindowText(MainWindow), "Quorvane User: New");
  EXPECT_TRUE(FileExists(AppDir() + "5\\WWW5.DBF"));
}

TEST_F(ShellStartup, ARegistryWithoutAnyAccountIsTakenForAFirstRun) {
  // What a first run whose New User Account dialog was cancelled leaves.
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
  Restart();
  ASSERT_TRUE(FileExists(AppFile("ACCOUNTS.DBF")));
  StartFirstRun("Fern", "pw");
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_TRUE(Gui_ButtonPressed(86));
  EXPECT_EQ(Gui_WindowText(MainWindow), "Quorvane User: Fern");
}

// A WWW table missing at the login is made anew, empty, after telling the
// person; the account opens on it.
TEST_F(ShellStartup, AWwwTableMissingAtLoginIsMadeAnew) {
  StartFirstRun("Ed", "pw");
  Restart();
  for (const char *ext : {".DBF", ".FPT", ".CDX"}) {
    std::string name = AppDir() + "1\\WWW1" + ext;
    DeleteFileA(name.c_str());
  }
  DialogAction login;
  login.caption = "Account Password";
  login.texts = {{1013, "pw"}};
  Gui_Expect(login);
  Gui_ExpectMessage("Section Table");
  App_StartupAccount();
  ASSERT_EQ(Gui_MessageTexts().size(), 1u);
  EXPECT_EQ(Gui_MessageTexts()[0],
            "The table of the WWW logins section (WWW1.DBF) was missing. It "
            "has been made anew, empty.");
  EXPECT_FALSE(Session_Ending());
  EXPECT_TRUE(Section_IsOpen('V'));
  EXPECT_TRUE(Gui_ButtonPressed(86));
  EXPECT_TRUE(FileExists(AppFile("1\\WWW1.DBF")));
}

}  // namespace
