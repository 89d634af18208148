// Logging in, opening and creating accounts, through the real dialogs.
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "accounts/account_dialogs_win.h"
#include "accounts/open_account_win.h"
#include "accounts/session_win.h"
#include "accounts/registry.h"
#include "app/app_main_win.h"
#include "app/main_children_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "storage/osfile.h"
#include "storage/scramble.h"
#include "tests/gui/accounts_support.h"

namespace {

using Texts = std::vector<std::string>;

// The texts typed into "New User Account" before OK.
DialogAction NewAccountAnswer(const std::string &name,
                              const std::string &password,
                              const std::string &repetition) {
  DialogAction fill;
  fill.caption = "New User Account";
  fill.texts = {{IDC_NEW_USER_NAME, name},
                {IDC_NEW_PASSWORD, password},
                {IDC_NEW_VERIFY, repetition}};
  return fill;
}

class AccountsLoginTest : public AccountsTest {
 protected:
  // First run: "alice" (account 1) open on WWW; then "bob" (account 2)
  // created, with HideTips stored for bob so the two accounts differ.
  void TwoAccounts() {
    StartFirstRun("alice", "alice-pw");
    ASSERT_EQ(CurrentAccount, 1);
    ASSERT_EQ(CreateAccount("bob", "bob-pw"), 2);
    // bob's own options differ from alice's.
    int keep = HideTips;
    HideTips = 1;
    Account_WriteSettings(2);
    HideTips = keep;
    Gui_ClearSeen();
  }

  void ExpectAliceOpen() {
    EXPECT_EQ(CurrentAccount, 1);
    EXPECT_EQ(CurrentSection, 'V');
    EXPECT_EQ(HideTips, 0);
    EXPECT_EQ(Title(), "Quorvane User: alice");
    EXPECT_TRUE(PageShown('V'));
    EXPECT_TRUE(Gui_MenuEnabled(40061));
  }
};

TEST_F(AccountsLoginTest, FirstRunOpensTheCreatedAccount) {
  StartFirstRun("alice", "alice-pw");
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Title(), "Quorvane User: alice");
  EXPECT_TRUE(PageShown('V'));
  EXPECT_TRUE(Gui_ButtonPressed('V'));
  std::vector<DbfRecord> accounts = AccountsOnDisk();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(Dbf_Text(accounts[0], "USER_NAME"), "alice");
  EXPECT_EQ(Dbf_Int(accounts[0], "ACCT_ID"), 1);
  EXPECT_EQ(Text_Unscramble(Dbf_Text(accounts[0], "USER_PASS").c_str(), 1),
            std::string("alice-pw"));
  for (const std::string &file : SectionTableFiles(1))
    EXPECT_TRUE(Path_IsFile(AccountDir(1) + "\\" + file)) << file;
}

// An Accounts.dbf made anew beside an older Master.dbf continues its ids:
// the account the dialog created is the one that opens, not account 1.
TEST_F(AccountsLoginTest, FirstRunBesideOlderMasterOpensTheNewId) {
  StartFirstRun("old", "old-pw");
  ASSERT_EQ(CreateAccount("older", "x"), 2);
  Account_Close();
  code4closeAll(&Engine);
  AccountsTable = nullptr;
  ASSERT_TRUE(DeleteFileA(AppFile("Accounts.dbf").c_str()));
  Gui_ClearSeen();
  StartFirstRun("fresh", "fresh-pw");
  EXPECT_EQ(CurrentAccount, 3);
  EXPECT_EQ(Title(), "Quorvane User: fresh");
  EXPECT_EQ(Dbf_Int(MasterOnDisk(), "LAST_ID"), 3);
  ASSERT_EQ(AccountsOnDisk().size(), 1u);
  EXPECT_EQ(Dbf_Int(AccountsOnDisk()[0], "ACCT_ID"), 3);
}

TEST_F(AccountsLoginTest, WrongPasswordKeepsTheOpenAccount) {
  TwoAccounts();
  OpenThroughDialog("bob", "not-bobs");
  Gui_ExpectMessage("Password");  // "Invalid Password"
  Gui_ExpectMessage("Error");     // "The selected account could not ..."
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(
      Gui_MessageTexts(),
      (Texts{"Invalid Password", "The selected account could not be opened."}));
  ExpectAliceOpen();
}

TEST_F(AccountsLoginTest, CancelledPromptKeepsTheOpenAccount) {
  TwoAccounts();
  DialogAction open;
  open.caption = "Open User Account";
  open.before = [](HWND d) { SelectEntry(d, IDC_OPEN_USERS, "bob"); };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  ExpectPrompt("bob-pw", false, IDCANCEL);
  Gui_ExpectMessage("Error");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"The selected account could not be opened."});
  ExpectAliceOpen();
}

TEST_F(AccountsLoginTest, OpeningAnotherAccountSwitchesAndStoresItsOptions) {
  TwoAccounts();
  OpenThroughDialog("bob", "bob-pw");
  Gui_ExpectMessage("Account Opened");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(), Texts{"bob's account is now active."});
  EXPECT_EQ(CurrentAccount, 2);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(HideTips, 1);  // bob's own options
  // The typed password is not kept in memory once it has been checked.
  EXPECT_EQ(std::string(EnteredPassword, sizeof EnteredPassword),
            std::string(sizeof EnteredPassword, '\0'));
  EXPECT_EQ(Title(), "Quorvane User: bob");
  EXPECT_TRUE(PageShown('V'));
  EXPECT_TRUE(Gui_ButtonPressed('V'));
}

TEST_F(AccountsLoginTest, OpeningTheOpenAccountReopensIt) {
  StartFirstRun("alice", "alice-pw");
  Gui_ClearSeen();
  OpenThroughDialog("alice", "alice-pw");
  Gui_ExpectMessage("Account Opened");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(), Texts{"alice's account is now active."});
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Title(), "Quorvane User: alice");
  EXPECT_TRUE(PageShown('V'));
  EXPECT_TRUE(Gui_MenuChecked(40061));
}

TEST_F(AccountsLoginTest, MakeDefaultStaysAfterACancelledPrompt) {
  TwoAccounts();
  ASSERT_EQ(Dbf_Int(MasterOnDisk(), "DEF_UID"), 1);
  DialogAction open;
  open.caption = "Open User Account";
  open.checks = {{IDC_OPEN_MAKE_DEFAULT, true}};
  open.before = [](HWND d) { SelectEntry(d, IDC_OPEN_USERS, "bob"); };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  ExpectPrompt("", false, IDCANCEL);
  Gui_ExpectMessage("Error");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(Dbf_Int(MasterOnDisk(), "DEF_UID"), 2);
  ExpectAliceOpen();
  // The next start-up asks for bob.
  ExpectPrompt("bob-pw");
  Restart();
  EXPECT_EQ(CurrentAccount, 2);
  EXPECT_EQ(Title(), "Quorvane User: bob");
}

// "Remember Password" fills the next start-up's prompt (masked) when the
// account was closed with the box ticked, and not when another account was
// opened in between.
TEST_F(AccountsLoginTest, RememberPasswordAcrossRestarts) {
  TwoAccounts();
  ExpectPrompt("alice-pw", true);
  Restart();
  ASSERT_EQ(CurrentAccount, 1);
  EXPECT_EQ(RememberPassword, 1);
  // Closing stores SAVE_PASS; the next prompt comes filled in and masked.
  DialogAction filled;
  filled.caption = "Account Password";
  std::string shown;
  LRESULT mask = 0;
  UINT ticked = 0;
  filled.before = [&](HWND d) {
    shown = Gui_ItemText(d, IDC_PASSWORD_TEXT);
    mask = SendDlgItemMessageA(d, IDC_PASSWORD_TEXT, EM_GETPASSWORDCHAR, 0, 0);
    ticked = IsDlgButtonChecked(d, IDC_PASSWORD_REMEMBER);
    Gui_SaveScreenshot(d, "accounts_password_remembered");
  };
  Gui_Expect(filled);
  Restart();
  EXPECT_EQ(shown, "alice-pw");
  EXPECT_NE(mask, 0);
  EXPECT_EQ(ticked, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Dbf_Int(AccountsOnDisk()[0], "SAVE_PASS"), 1);

  // Untick it at the prompt, but open bob before closing: the untick is
  // never stored, so alice's record keeps SAVE_PASS 1.
  Gui_ClearSeen();
  DialogAction untick;
  untick.caption = "Account Password";
  untick.checks = {{IDC_PASSWORD_REMEMBER, false}};
  Gui_Expect(untick);
  Restart();
  ASSERT_EQ(CurrentAccount, 1);
  EXPECT_EQ(RememberPassword, 0);
  OpenThroughDialog("bob", "bob-pw");
  Gui_ExpectMessage("Account Opened");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  ASSERT_EQ(CurrentAccount, 2);
  std::vector<DbfRecord> accounts = AccountsOnDisk();
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(Dbf_Int(accounts[0], "SAVE_PASS"), 1);
  EXPECT_EQ(Dbf_Int(accounts[1], "SAVE_PASS"), 0);
}

TEST_F(AccountsLoginTest, RememberTickedThenAnotherAccountLeavesItUnfilled) {
  TwoAccounts();
  ExpectPrompt("alice-pw", true);
  Restart();
  ASSERT_EQ(RememberPassword, 1);
  OpenThroughDialog("bob", "bob-pw");
  Gui_ExpectMessage("Account Opened");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  ASSERT_EQ(CurrentAccount, 2);
  EXPECT_EQ(Dbf_Int(AccountsOnDisk()[0], "SAVE_PASS"), 0);
  // The next prompt for alice (the default) is not filled in.
  DialogAction prompt;
  prompt.caption = "Account Password";
  std::string shown = "?";
  prompt.before = [&](HWND d) {
    shown = Gui_ItemText(d, IDC_PASSWORD_TEXT);
    SetDlgItemTextA(d, IDC_PASSWORD_TEXT, "alice-pw");
  };
  Gui_Expect(prompt);
  Restart();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(CurrentAccount, 1);
}

// Passwords typed longer than 49 characters are cut alike at creation and
// at the prompt; an empty password opens with an empty prompt.
TEST_F(AccountsLoginTest, PasswordLengthsAtCreationAndPrompt) {
  struct Case {
    std::string password;
    std::string stored;
  };
  const std::string sixty = std::string(30, 'x') + std::string(30, 'y');
  const Case cases[] = {{sixty, sixty.substr(0, 49)},
                        {std::string(49, 'z'), std::string(49, 'z')},
                        {"", ""}};
  StartFirstRun("alice", "alice-pw");
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE("password of " + std::to_string(c.password.size()));
    std::string name = "user" + std::to_string(++n);
    AccountId id = CreateAccount(name, c.password);
    ASSERT_GT(id, 1);
    EXPECT_EQ(Account_GetPassword(id), c.stored);
    Gui_ClearSeen();
    OpenThroughDialog(name, c.password);
    Gui_ExpectMessage("Account Opened");
    RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
    EXPECT_EQ(CurrentAccount, id);
    EXPECT_EQ(Title(), "Quorvane User: " + name);
  }
}

TEST_F(AccountsLoginTest, TwoAccountsWithOneNameOpenTheLaterOne) {
  StartFirstRun("alice", "alice-pw");
  ASSERT_EQ(CreateAccount("eve", "first"), 2);
  ASSERT_EQ(CreateAccount("eve", "second"), 3);
  Gui_ClearSeen();
  DialogAction open;
  open.caption = "Open User Account";
  Texts listed;
  open.before = [&](HWND d) {
    listed = ListEntries(d, IDC_OPEN_USERS);
    SelectEntry(d, IDC_OPEN_USERS, "eve", 0);
    Gui_SaveScreenshot(d, "accounts_open_user_account");
  };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  ExpectPrompt("first");  // the earlier account's password is refused
  Gui_ExpectMessage("Password");
  Gui_ExpectMessage("Error");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(listed, (Texts{"alice", "eve", "eve"}));
  EXPECT_EQ(CurrentAccount, 1);

  OpenThroughDialog("eve", "second");
  Gui_ExpectMessage("Account Opened");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(CurrentAccount, 3);
}

// What "New User Account" refuses: each leaves the dialog open with its
// message, takes no id and writes nothing.
TEST_F(AccountsLoginTest, NewAccountRefusals) {
  StartFirstRun("alice", "alice-pw");
  struct Case {
    const char *what;
    std::string name, password, repetition;
    std::string caption, message;
  };
  // 0xFE stored for account 2 at position 0 scrambles to a zero byte.
  const Case cases[] = {
      {"empty name", "", "pw", "pw", "User Name", "A user name is required."},
      {"name of blanks", "   ", "pw", "pw", "User Name",
       "A user name is required."},
      {"passwords differ", "bob", "pw", "PW", "Password Problem",
       "The passwords entered do not match."},
      {"password not kept", "bob", "\xfe", "\xfe", "Password Problem", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Gui_ClearSeen();
    DialogAction fill = NewAccountAnswer(c.name, c.password, c.repetition);
    Gui_Expect(fill);
    Gui_ExpectMessage(c.caption);
    DialogAction stillOpen;
    stillOpen.caption = "New User Account";
    std::string keptName;
    stillOpen.before = [&](HWND d) {
      keptName = Gui_ItemText(d, IDC_NEW_USER_NAME);
    };
    stillOpen.button = IDCANCEL;
    Gui_Expect(stillOpen);
    RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
    ASSERT_EQ(Gui_MessageTexts().size(), 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(Gui_MessageTexts()[0], c.message);
    }
    EXPECT_EQ(keptName, c.name);
    EXPECT_EQ(Account_LastCreated(), 0);
    EXPECT_EQ(AccountsOnDisk().size(), 1u);
    EXPECT_EQ(Dbf_Int(MasterOnDisk(), "LAST_ID"), 1);
    EXPECT_FALSE(Path_IsDirectory(AccountDir(2)));
  }
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: alice");
}

TEST_F(AccountsLoginTest, NewAccountWithoutRegistryEndsAtOnce) {
  ASSERT_EQ(AccountsTable, nullptr);
  DialogAction fill = NewAccountAnswer("bob", "pw", "pw");
  Gui_Expect(fill);
  Gui_ExpectMessage("Error");
  RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(), Texts{"The Account File is corrupt!"});
  EXPECT_EQ(Account_LastCreated(), 0);
  EXPECT_FALSE(Path_IsFile(AppFile("Master.dbf")));
  EXPECT_FALSE(Path_IsDirectory(AccountDir(1)));
}

TEST_F(AccountsLoginTest, OpenDialogWithoutRegistryEndsAtOnce) {
  ASSERT_EQ(AccountsTable, nullptr);
  Gui_ExpectMessage("Error");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(), Texts{"The Account File is corrupt!"});
}

// Master.dbf that cannot be opened hands out no id: the dialog stays open
// and nothing is written.
TEST_F(AccountsLoginTest, NoIdLeavesTheDialogOpen) {
  StartFirstRun("alice", "alice-pw");
  HANDLE master = CreateFileA(AppFile("Master.dbf").c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(master, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(master, "damaged", 7, &written, nullptr);
  CloseHandle(master);
  Gui_ClearSeen();
  DialogAction fill = NewAccountAnswer("bob", "pw", "pw");
  Gui_Expect(fill);
  Gui_ExpectMessage("Account File Error");  // the registry's report
  DialogAction stillOpen;
  stillOpen.caption = "New User Account";
  stillOpen.button = IDCANCEL;
  Gui_Expect(stillOpen);
  RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
  EXPECT_EQ(Gui_MessageTexts().size(), 1u);
  EXPECT_EQ(Account_LastCreated(), 0);
  EXPECT_EQ(AccountsOnDisk().size(), 1u);
  EXPECT_FALSE(Path_IsDirectory(AccountDir(2)));
  EXPECT_EQ(CurrentAccount, 1);
  // The account list's backup at the close meets the damaged Master.dbf.
  Gui_ExpectMessage("Backup");
}

// An account whose record cannot be stored is not created: the registry's
// message, the dialog stays open, and no tables or directory appear.
TEST_F(AccountsLoginTest, AccountNotStoredCreatesNothing) {
  StartFirstRun("alice", "alice-pw");
  Gui_ClearSeen();
  DialogAction fill = NewAccountAnswer("bob", "pw", "pw");
  fill.before = [](HWND) { Os_SetFaultHook(FailAccountsWrites); };
  Gui_Expect(fill);
  Gui_ExpectMessage("Account File Error");
  DialogAction stillOpen;
  stillOpen.caption = "New User Account";
  stillOpen.before = [](HWND) { Os_SetFaultHook(nullptr); };
  stillOpen.button = IDCANCEL;
  Gui_Expect(stillOpen);
  RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"Accounts.dbf could not be written. The new account was "
                  "not stored."});
  EXPECT_EQ(Account_LastCreated(), 0);
  EXPECT_EQ(Account_FindByName("bob"), 0);
  EXPECT_FALSE(Path_IsDirectory(AccountDir(2)));
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: alice");
  // What was pending reaches the file at the close; it names no account.
  ExpectPrompt("alice-pw");
  Restart();
  EXPECT_EQ(Account_FindByName("bob"), 0);
  const std::vector<DbfRecord> stored = AccountsOnDisk();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(Dbf_Text(stored[0], "USER_NAME"), "alice");
}

// A full disk under one of the new account's tables.
bool FailCdKey2Writes(const char *, const std::string &path) {
  std::string lower = path;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("cdkey2.") == std::string::npos;
}

// An account is made whole or not at all: when one of its tables cannot be
// made, its record and its directory go again, the person is told, and the
// dialog stays open with the account before still open.
TEST_F(AccountsLoginTest, AnAccountWhoseTablesCannotBeMadeIsRemovedAgain) {
  StartFirstRun("alice", "alice-pw");
  Gui_ClearSeen();
  DialogAction fill = NewAccountAnswer("bob", "pw", "pw");
  fill.before = [](HWND) { Os_SetFaultHook(FailCdKey2Writes); };
  Gui_Expect(fill);
  Gui_ExpectMessage("Section Tables");
  Gui_ExpectMessage("New User Account");
  DialogAction stillOpen;
  stillOpen.caption = "New User Account";
  stillOpen.before = [](HWND) { Os_SetFaultHook(nullptr); };
  stillOpen.button = IDCANCEL;
  Gui_Expect(stillOpen);
  RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Gui_MessageTexts().size(), 2u);
  EXPECT_NE(Gui_MessageTexts()[0].find("CD keys"), std::string::npos)
      << Gui_MessageTexts()[0];
  EXPECT_EQ(Gui_MessageTexts()[1],
            "The new account could not be created, because the tables of its "
            "sections could not be made. Nothing of it has been kept.");
  EXPECT_EQ(Account_LastCreated(), 0);
  EXPECT_EQ(Account_FindByName("bob"), 0);
  EXPECT_FALSE(Path_IsDirectory(AccountDir(2)));
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: alice");
  ExpectPrompt("alice-pw");
  Restart();
  const std::vector<DbfRecord> stored = AccountsOnDisk();
  for (const DbfRecord &r : stored) EXPECT_NE(Dbf_Text(r, "USER_NAME"), "bob");
}

}  // namespace
