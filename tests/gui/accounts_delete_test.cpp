// Deleting accounts, removing their directories, and the Options dialog,
// through the real dialogs; the files on disk are checked too.
#include <windows.h>

#include <string>
#include <vector>

#include "accounts/account_delete_win.h"
#include "accounts/account_dialogs_win.h"
#include "accounts/account_directory_win.h"
#include "accounts/session_win.h"
#include "accounts/options_win.h"
#include "accounts/registry.h"
#include "app/main_children_win.h"
#include "resources/resource.h"
#include "sections/page_bindings.h"
#include "sections/page_windows_win.h"
#include "storage/osfile.h"
#include "tests/gui/accounts_support.h"

namespace {

using Texts = std::vector<std::string>;

class AccountsDeleteTest : public AccountsTest {
 protected:
  // "alice" (1) open on WWW, "bob" (2) created beside it.
  void TwoAccounts() {
    StartFirstRun("alice", "alice-pw");
    ASSERT_EQ(CurrentAccount, 1);
    ASSERT_EQ(CreateAccount("bob", "bob-pw"), 2);
    Gui_ClearSeen();
  }

  // Queues the Delete User Account dialog's steps for name up to the
  // password prompt (answered with password and button).
  void ExpectDeleteOf(const std::string &name, const std::string &password,
                      int promptButton = IDOK) {
    DialogAction pick;
    pick.caption = "Delete User Account";
    pick.before = [name](HWND d) { SelectEntry(d, IDC_DELETE_USERS, name); };
    pick.button = IDC_DELETE_DELETE;
    Gui_Expect(pick);
    ExpectPrompt(password, false, promptButton);
  }

  static DialogAction Message(const std::string &caption, int button = IDOK) {
    DialogAction action;
    action.caption = caption;
    action.button = button;
    return action;
  }

  // Queues last, the final step of the flow run from the dialog, and then
  // the end of the dialog with Done; *listed receives its list then.
  void ExpectDone(DialogAction last, Texts *listed) {
    DialogAction done;
    done.caption = "Delete User Account";
    done.before = [listed](HWND d) {
      *listed = ListEntries(d, IDC_DELETE_USERS);
    };
    done.button = IDC_DELETE_DONE;
    Gui_ExpectThen(last, done);
  }

  void RunDelete() { RunDialog(IDD_DELETE_ACCOUNT, DeleteAccountDialog); }

  bool BobIntact() {
    std::vector<DbfRecord> accounts = AccountsOnDisk();
    return accounts.size() == 2 &&
           Dbf_Text(accounts[1], "USER_NAME") == "bob" &&
           Path_IsFile(AccountDir(2) + "\\www2.dbf");
  }

  // The control of the WWW page's password field.
  static int WwwPasswordControl() {
    const PageLayout *layout = Page_Layout('V');
    for (int i = 0; layout != nullptr && i < layout->count; ++i) {
      if (layout->bindings[i].scrambled) return layout->bindings[i].controlId;
    }
    return 0;
  }

  static LRESULT WwwPasswordMask() {
    return SendDlgItemMessageA(Page_Window('V'), WwwPasswordControl(),
                               EM_GETPASSWORDCHAR, 0, 0);
  }
};

// Deleting an account other than the open one closes the open one too.
TEST_F(AccountsDeleteTest, DeletingAnotherAccountClosesTheOpenOne) {
  TwoAccounts();
  ExpectDeleteOf("bob", "bob-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  Texts listed;
  ExpectDone(Message("Directory Info"), &listed);
  RunDelete();
  EXPECT_EQ(Gui_MessageTexts(),
            (Texts{"Are you sure you want to delete this account?",
                   "Account directory successfully deleted."}));
  EXPECT_EQ(listed, Texts{"alice"});
  EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_FALSE(PageShown('V'));
  EXPECT_FALSE(Gui_MenuEnabled(40061));
  EXPECT_FALSE(Gui_MenuChecked(40061));
  EXPECT_EQ(Title(), "Quorvane User: No Account Opened");
  EXPECT_FALSE(Path_IsDirectory(AccountDir(2)));
  EXPECT_TRUE(Path_IsDirectory(AccountDir(1)));
  std::vector<DbfRecord> accounts = AccountsOnDisk();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(Dbf_Text(accounts[0], "USER_NAME"), "alice");
  EXPECT_EQ(Dbf_HeaderCount(AppFile("Accounts.dbf")), 1);  // packed
  EXPECT_EQ(Dbf_Int(MasterOnDisk(), "LAST_ID"), 2);
  EXPECT_EQ(Dbf_Int(MasterOnDisk(), "DEF_UID"), 1);
}

// Deletion records that cannot be written: the registry's message alone
// (not "could not be located"), the account kept whole with its directory,
// and the open account still open.
TEST_F(AccountsDeleteTest, DeletionThatCannotBeWrittenKeepsTheAccount) {
  TwoAccounts();
  ExpectDeleteOf("bob", "bob-pw");
  DialogAction yes = Message("Delete Account", IDYES);
  yes.before = [](HWND) { Os_SetFaultHook(FailAccountsWrites); };
  Gui_Expect(yes);
  DialogAction reported = Message("Account File Error");
  reported.before = [](HWND) { Os_SetFaultHook(nullptr); };
  Texts listed;
  ExpectDone(reported, &listed);
  RunDelete();
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(Gui_MessageTexts(),
            (Texts{"Are you sure you want to delete this account?",
                   "Accounts.dbf could not be written. The account was not "
                   "deleted."}));
  EXPECT_EQ(listed, (Texts{"alice", "bob"}));
  EXPECT_TRUE(BobIntact());
  EXPECT_TRUE(Account_CheckPassword("bob-pw", 2));
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: alice");
}

// The default account deleted while others remain: no default is left, so
// the next start-up asks for the first account in the registry.
TEST_F(AccountsDeleteTest, DeletingTheDefaultAccountClearsTheDefault) {
  TwoAccounts();
  ExpectDeleteOf("alice", "alice-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  Texts listed;
  ExpectDone(Message("Directory Info"), &listed);
  RunDelete();
  EXPECT_EQ(listed, Texts{"bob"});
  EXPECT_EQ(Dbf_Int(MasterOnDisk(), "DEF_UID"), 0);
  EXPECT_FALSE(Path_IsDirectory(AccountDir(1)));
  ExpectPrompt("bob-pw");
  Restart();
  EXPECT_EQ(CurrentAccount, 2);
  EXPECT_EQ(Title(), "Quorvane User: bob");
}

// The last account deleted: Master.dbf starts again, and the account made
// in New User Account gets id 1 and opens with its own options.
TEST_F(AccountsDeleteTest, DeletingTheLastAccountSetsUpANewFirstOne) {
  StartFirstRun("alice", "alice-pw");
  HideTips = 1;
  HidePasswords = 1;
  Account_WriteSettings(1);
  Gui_ClearSeen();
  ExpectDeleteOf("alice", "alice-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  Gui_ExpectMessage("Directory Info");
  Gui_ExpectMessage("Account Info");
  DbfRecord masterBefore;
  DialogAction create;
  create.caption = "New User Account";
  create.texts = {{IDC_NEW_USER_NAME, "zed"},
                  {IDC_NEW_PASSWORD, "zed-pw"},
                  {IDC_NEW_VERIFY, "zed-pw"}};
  create.before = [&](HWND d) {
    masterBefore = MasterOnDisk();
    Gui_SaveScreenshot(d, "accounts_new_user_account");
  };
  Texts listed;
  ExpectDone(create, &listed);
  RunDelete();
  EXPECT_EQ(Gui_MessageTexts(),
            (Texts{"Are you sure you want to delete this account?",
                   "Account directory successfully deleted.",
                   "There are no existing accounts. You will be prompted to "
                   "add a default account."}));
  EXPECT_EQ(Dbf_Int(masterBefore, "LAST_ID"), 0);
  EXPECT_EQ(Dbf_Int(masterBefore, "DEF_UID"), 0);
  EXPECT_EQ(listed, Texts{"zed"});
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Title(), "Quorvane User: zed");
  EXPECT_TRUE(PageShown('V'));
  EXPECT_TRUE(Gui_MenuEnabled(40061));
  EXPECT_TRUE(Gui_ButtonPressed('V'));
  EXPECT_EQ(HideTips, 0);
  EXPECT_EQ(HidePasswords, 0);
  std::vector<DbfRecord> accounts = AccountsOnDisk();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(Dbf_Text(accounts[0], "USER_NAME"), "zed");
  EXPECT_EQ(Dbf_Int(accounts[0], "ACCT_ID"), 1);
  EXPECT_EQ(Dbf_Int(MasterOnDisk(), "LAST_ID"), 1);
  // Closing stores zed's own options, not alice's.
  Account_Close();
  EXPECT_EQ(Dbf_Int(AccountsOnDisk()[0], "HIDE_TIPS"), 0);
  EXPECT_EQ(Dbf_Int(AccountsOnDisk()[0], "HIDE_PASS"), 0);
}

// The last account deleted and New User Account cancelled: no account
// opens, and the program goes on.
TEST_F(AccountsDeleteTest, CancelledNewAccountAfterTheLastLeavesNoneOpen) {
  StartFirstRun("alice", "alice-pw");
  Gui_ClearSeen();
  ExpectDeleteOf("alice", "alice-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  Gui_ExpectMessage("Directory Info");
  Gui_ExpectMessage("Account Info");
  DialogAction cancel;
  cancel.caption = "New User Account";
  cancel.button = IDCANCEL;
  Texts listed;
  ExpectDone(cancel, &listed);
  RunDelete();
  EXPECT_FALSE(Session_Ending());
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_EQ(Title(), "Quorvane User: No Account Opened");
  EXPECT_FALSE(PageShown('V'));
  EXPECT_FALSE(Path_IsDirectory(AccountDir(1)));
}

// Deletion that does not go ahead leaves everything as it was: the open
// account (id, options, title) and the other account's record and files.
TEST_F(AccountsDeleteTest, NothingDeletedWithoutPasswordAndYes) {
  struct Case {
    const char *what;
    std::string password;
    int promptButton;
    int confirm;  // 0: no confirmation is asked
    Texts messages;
  };
  const Case cases[] = {
      {"wrong password",
       "wrong",
       IDOK,
       0,
       {"Invalid Password",
        "Sorry, you must have the correct password to delete this account."}},
      {"cancelled prompt",
       "",
       IDCANCEL,
       0,
       {"Sorry, you must have the correct password to delete this account."}},
      {"answered No",
       "bob-pw",
       IDOK,
       IDNO,
       {"Are you sure you want to delete this account?"}},
      {"answered Cancel",
       "bob-pw",
       IDOK,
       IDCANCEL,
       {"Are you sure you want to delete this account?"}},
  };
  TwoAccounts();
  // bob's stored options differ from alice's, which are only in memory.
  HideTips = 1;
  Account_WriteSettings(2);
  HideTips = 0;
  HidePasswords = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Gui_ClearSeen();
    ExpectDeleteOf("bob", c.password, c.promptButton);
    if (c.confirm == 0 && c.promptButton == IDOK) {
      Gui_ExpectMessage("Password");
    }
    Texts listed;
    ExpectDone(Message("Delete Account", c.confirm == 0 ? IDOK : c.confirm),
               &listed);
    RunDelete();
    EXPECT_EQ(Gui_MessageTexts(), c.messages);
    EXPECT_EQ(listed, (Texts{"alice", "bob"}));
    EXPECT_TRUE(BobIntact());
    EXPECT_EQ(CurrentAccount, 1);
    EXPECT_EQ(CurrentSection, 'V');
    EXPECT_EQ(HideTips, 0);
    EXPECT_EQ(HidePasswords, 1);
    EXPECT_EQ(Title(), "Quorvane User: alice");
    EXPECT_TRUE(PageShown('V'));
  }
}

// A subdirectory in the account's directory stays with what is in it; the
// files beside it are deleted and the user is told the directory stayed.
TEST_F(AccountsDeleteTest, SubdirectoryKeepsTheAccountDirectory) {
  TwoAccounts();
  std::string sub = AccountDir(2) + "\\kept";
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  HANDLE file = CreateFileA((sub + "\\inside.txt").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  ExpectDeleteOf("bob", "bob-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  Texts listed;
  ExpectDone(Message("Directory Info"), &listed);
  RunDelete();
  EXPECT_EQ(Gui_MessageTexts().back(),
            "Failed to delete the account directory.");
  EXPECT_EQ(listed, Texts{"alice"});  // the account is deleted all the same
  for (const std::string &name : SectionTableFiles(2))
    EXPECT_FALSE(Path_IsFile(AccountDir(2) + "\\" + name)) << name;
  EXPECT_TRUE(Path_IsDirectory(sub));
  EXPECT_TRUE(Path_IsFile(sub + "\\inside.txt"));
}

TEST_F(AccountsDeleteTest, DirectoryRemovalOutcomes) {
  StartFirstRun("alice", "alice-pw");
  Account_Close();
  Gui_ClearSeen();
  // A directory that does not exist.
  Gui_ExpectMessage("Error");
  Account_RemoveDirectory(7);
  Gui_Pump(20);
  EXPECT_EQ(Gui_MessageTexts(), Texts{"FindFirstFile failed."});
  // An empty one.
  Gui_ClearSeen();
  ASSERT_TRUE(CreateDirectoryA(AccountDir(8).c_str(), nullptr));
  Gui_ExpectMessage("Directory Info");
  Account_RemoveDirectory(8);
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"Account directory successfully deleted."});
  EXPECT_FALSE(Path_IsDirectory(AccountDir(8)));
  // Ids that name no account touch nothing, not even the program's folder.
  Gui_ClearSeen();
  for (AccountId id : {0, -1, 10000}) Account_RemoveDirectory(id);
  Gui_Pump(20);
  EXPECT_TRUE(Gui_Seen().empty());
  EXPECT_TRUE(Path_IsFile(AppFile("Accounts.dbf")));
  EXPECT_TRUE(Path_IsDirectory(AccountDir(1)));
}

// A file whose path would not fit the 260-byte buffers: the account is not
// deleted at all, and the user is told.
TEST_F(AccountsDeleteTest, PathTooLongDeletesNothing) {
  TwoAccounts();
  std::string dir = AccountDir(2) + "\\";
  std::string name(MAX_PATH - dir.size() + 5, 'n');
  std::wstring wide = L"\\\\?\\";
  for (char ch : dir + name) wide += static_cast<wchar_t>(ch);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no long path support";
  CloseHandle(file);
  EXPECT_FALSE(Account_DirectoryFits(2));
  EXPECT_TRUE(Account_DirectoryFits(1));
  ExpectDeleteOf("bob", "bob-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  Texts listed;
  ExpectDone(Message("Delete Account"), &listed);
  RunDelete();
  EXPECT_EQ(Gui_MessageTexts().back(),
            "The account directory's path is too long. Nothing was deleted.");
  EXPECT_TRUE(BobIntact());
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(Title(), "Quorvane User: alice");
  DeleteFileW(wide.c_str());
}

TEST_F(AccountsDeleteTest, DeleteWithoutSelectionEndsTheDialog) {
  TwoAccounts();
  DialogAction look;
  look.caption = "Delete User Account";
  Texts buttons;
  look.before = [&](HWND d) {
    for (int id : {IDC_DELETE_DONE, IDCANCEL, IDC_DELETE_DELETE})
      buttons.push_back(Gui_ItemText(d, id));
    UpdateWindow(d);
    Gui_SaveScreenshot(d, "accounts_delete_user");
  };
  look.button = 0;
  DialogAction pick;
  pick.caption = "Delete User Account";
  pick.button = IDC_DELETE_DELETE;
  Gui_ExpectThen(look, pick);
  RunDelete();
  EXPECT_EQ(buttons, (Texts{"Done", "Cancel", "Delete..."}));
  EXPECT_TRUE(BobIntact());
  EXPECT_EQ(CurrentAccount, 1);
}

TEST_F(AccountsDeleteTest, DeleteDialogWithoutRegistry) {
  ASSERT_EQ(AccountsTable, nullptr);
  Texts listed = {"?"};
  ExpectDone(Message("Error"), &listed);
  RunDelete();
  EXPECT_EQ(Gui_MessageTexts(), Texts{"The Account File is corrupt!"});
  EXPECT_TRUE(listed.empty());
}

// Options: confirmed values are stored at once, shown at once on the page
// and loaded again after a restart; Cancel changes nothing.
TEST_F(AccountsDeleteTest, OptionsConfirmedAndCancelled) {
  StartFirstRun("alice", "alice-pw");
  ASSERT_NE(WwwPasswordControl(), 0);
  EXPECT_EQ(WwwPasswordMask(), 0);
  struct Case {
    const char *what;
    bool tips, passwords;
    int button;
    int expectTips, expectPasswords;
  };
  const Case cases[] = {
      {"both ticked", true, true, IDOK, 1, 1},
      {"cancelled", false, false, IDCANCEL, 1, 1},
      {"tips only", true, false, IDOK, 1, 0},
      {"both unticked", false, false, IDOK, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DialogAction options;
    options.caption = "Options";
    options.checks = {{IDC_OPTIONS_HIDE_TIPS, c.tips},
                      {IDC_OPTIONS_HIDE_PASSWORDS, c.passwords}};
    options.before = [](HWND d) { Gui_SaveScreenshot(d, "accounts_options"); };
    options.button = c.button;
    Gui_Expect(options);
    RunDialog(IDD_OPTIONS, OptionsDialog);
    EXPECT_EQ(HideTips, c.expectTips);
    EXPECT_EQ(HidePasswords, c.expectPasswords);
    DbfRecord stored = AccountsOnDisk()[0];
    EXPECT_EQ(Dbf_Int(stored, "HIDE_TIPS"), c.expectTips);
    EXPECT_EQ(Dbf_Int(stored, "HIDE_PASS"), c.expectPasswords);
    EXPECT_EQ(WwwPasswordMask() != 0, c.expectPasswords == 1);
  }
  // The dialog shows what is stored; confirmed values survive a restart.
  DialogAction both;
  both.caption = "Options";
  both.checks = {{IDC_OPTIONS_HIDE_TIPS, true},
                 {IDC_OPTIONS_HIDE_PASSWORDS, true}};
  Gui_Expect(both);
  RunDialog(IDD_OPTIONS, OptionsDialog);
  ExpectPrompt("alice-pw");
  Restart();
  ASSERT_EQ(CurrentAccount, 1);
  EXPECT_EQ(HideTips, 1);
  EXPECT_EQ(HidePasswords, 1);
  EXPECT_NE(WwwPasswordMask(), 0);
  UINT tips = 0, passwords = 0;
  DialogAction look;
  look.caption = "Options";
  look.before = [&](HWND d) {
    tips = IsDlgButtonChecked(d, IDC_OPTIONS_HIDE_TIPS);
    passwords = IsDlgButtonChecked(d, IDC_OPTIONS_HIDE_PASSWORDS);
  };
  look.button = IDCANCEL;
  Gui_Expect(look);
  RunDialog(IDD_OPTIONS, OptionsDialog);
  EXPECT_EQ(tips, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(passwords, static_cast<UINT>(BST_CHECKED));
}

}  // namespace
