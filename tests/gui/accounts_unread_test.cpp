// A login whose account record cannot be read (Accounts.dbf cut shorter
// behind the engine's back, as another program would): the prompt says so
// instead of "Invalid Password", and nothing is opened.
#include "accounts/account_dialogs_win.h"
#include "accounts/open_account_win.h"
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "resources/resource.h"
#include "tests/gui/accounts_support.h"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class AccountsUnreadTest : public AccountsTest {
 protected:
  // "alice" (account 1) open on WWW, "bob" (account 2) the last record.
  void TwoAccounts() {
    StartFirstRun("alice", "alice-pw");
    ASSERT_EQ(CurrentAccount, 1);
    ASSERT_EQ(CreateAccount("bob", "bob-pw"), 2);
    Gui_ClearSeen();
  }

  // Cuts the last record off Accounts.dbf while the registry has it open.
  void CutLastAccount() {
    ASSERT_EQ(Gui_CutDbfRecords(AppDir() + "Accounts.dbf", 1), 2);
  }

  void ExpectAliceOpen() {
    EXPECT_EQ(CurrentAccount, 1);
    EXPECT_EQ(CurrentSection, 'V');
    EXPECT_EQ(Title(), "Quorvane User: alice");
    EXPECT_TRUE(PageShown('V'));
  }
};

const char kBobUnread[] =
    "The record of account 2 in Accounts.dbf could not be read. The account "
    "was not opened.";

}  // namespace

// The prompt every login makes (at start-up, and for Open User Account):
// the right password of an account whose record cannot be read opens
// nothing, and the person is told why, not that the password was wrong.
TEST_F(AccountsUnreadTest, APromptForAnUnreadableAccountSaysSo) {
  TwoAccounts();
  CutLastAccount();
  ExpectPrompt("bob-pw");
  Gui_ExpectMessage("Password");
  EXPECT_FALSE(Account_PromptPassword(2));
  EXPECT_EQ(Gui_MessageTexts(), Texts{kBobUnread});
  ExpectAliceOpen();
}

// Open User Account: the list was filled before the record was cut. No
// password is asked for a record that cannot be found; the message names
// the account as the list did, before the dialog's own, and alice stays
// open.
TEST_F(AccountsUnreadTest, OpenUserAccountOfAnUnreadableRecordSaysSo) {
  TwoAccounts();
  DialogAction open;
  open.caption = "Open User Account";
  open.before = [this](HWND d) {
    CutLastAccount();
    SelectEntry(d, IDC_OPEN_USERS, "bob");
  };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  Gui_ExpectMessage("Password");
  Gui_ExpectMessage("Error");
  RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(),
            (Texts{"The record of bob in Accounts.dbf could not be read. The "
                   "account was not opened.",
                   "The selected account could not be opened."}));
  EXPECT_EQ(Gui_PendingActions(), 0u);
  ExpectAliceOpen();
}
