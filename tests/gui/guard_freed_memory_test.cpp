// No password left in freed memory: the freed-memory watch
// (tests/core/freed_watch.h, over every C++ allocation of this program)
// searches each block the program gives back while a login, a remembered
// login, a save and the record read again, a copy and the clipboard's
// clear, a lock and unlock, and the generator's password and its copy run.
// The secrets are longer than a short string keeps in place, so that every
// copy the program makes of them is a block of its own. The test's own
// steps hand them over as plain texts only, so nothing of the test is
// freed holding them.
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "accounts/session_win.h"
#include "app/app_main_win.h"
#include "base/app_state.h"
#include "base/clipboard_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "tests/core/freed_watch.h"
#include "tests/gui/accounts_support.h"
#include "tests/gui/shell_test_helpers.h"

namespace {

const char kAccountPassword[] = "account-password-never-freed";
const char kFieldPassword[] = "field-password-never-freed";
char g_generated[64] = {};

// The prompt, answered with the account's password (typed: remember says
// whether Remember Password is ticked; not typed: it is filled in).
void ExpectLogin(bool type, bool remember) {
  DialogAction prompt;
  prompt.caption = "Account Password";
  prompt.before = [type, remember](HWND d) {
    if (type) SetDlgItemTextA(d, IDC_PASSWORD_TEXT, kAccountPassword);
    CheckDlgButton(d, IDC_PASSWORD_REMEMBER,
                   remember ? BST_CHECKED : BST_UNCHECKED);
  };
  Gui_Expect(prompt);
}

// The unlock prompt, answered with the account's password (typed from the
// constant: a queued text would be a freed copy of its own).
void ExpectUnlockTyped() {
  DialogAction prompt;
  prompt.caption = "Unlock Quorvane";
  prompt.before = [](HWND d) {
    SetDlgItemTextA(d, IDC_UNLOCK_PASSWORD, kAccountPassword);
  };
  Gui_Expect(prompt);
}

class FreedMemoryTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    ASSERT_TRUE(FreedWatch_Available());
    DialogAction create;
    create.caption = "New User Account";
    create.before = [](HWND d) {
      SetDlgItemTextA(d, IDC_NEW_USER_NAME, "Alice");
      SetDlgItemTextA(d, IDC_NEW_PASSWORD, kAccountPassword);
      SetDlgItemTextA(d, IDC_NEW_VERIFY, kAccountPassword);
    };
    Gui_Expect(create);
    App_StartupAccount();
    ASSERT_EQ(CurrentAccount, 1);
    Shell_AddRecord("Shop");
    Shell_Command(IDM_NAV_WWW);  // stored, and read again
  }
  void TearDown() override {
    FreedWatch_Stop();
    Clipboard_ClearIfOurs();
    AccountsTest::TearDown();
  }
};

TEST_F(FreedMemoryTest, NoPasswordIsLeftInFreedMemory) {
  struct Step {
    const char *name;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"save and read again",
       [] {
         Shell_Command(IDM_EDIT_RECORD);
         SetDlgItemTextA(Page_Window('V'), IDC_WWW_PASSWORD, kFieldPassword);
         Shell_Command(IDM_NAV_WWW);
       }},
      {"copy and clear",
       [] {
         Shell_Command(IDM_COPY_PASSWORD);
         Clipboard_ClearIfOurs();
       }},
      {"lock and unlock",
       [] {
         Session_Lock();
         ExpectUnlockTyped();
         EXPECT_TRUE(Session_Unlock());
       }},
      {"login",
       [this] {
         ExpectLogin(true, true);
         Restart();
       }},
      {"remembered login",
       [this] {
         ExpectLogin(false, true);
         Restart();
       }},
      {"open another section and come back",
       [] {
         Shell_Command(IDM_NAV_BANK);
         Shell_Command(IDM_NAV_WWW);
       }},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    FreedWatch_Plant({kAccountPassword, kFieldPassword});
    step.run();
    const std::vector<FreedHit> hits = FreedWatch_Stop();
    for (const FreedHit &hit : hits)
      ADD_FAILURE() << "freed block of " << hit.blockSize << " bytes held "
                    << hit.secret;
    EXPECT_EQ(CurrentAccount, 1);
    EXPECT_FALSE(FreedWatch_Holds(EnteredPassword, sizeof EnteredPassword,
                                  kAccountPassword));
  }
  // The steps did reach the secrets: the page shows the field's password.
  char shown[64] = {};
  GetDlgItemTextA(Page_Window('V'), IDC_WWW_PASSWORD, shown, sizeof shown);
  EXPECT_STREQ(shown, kFieldPassword);
}

// The generator's longest password, its copy and the clipboard's clear.
TEST_F(FreedMemoryTest, TheGeneratorsPasswordIsNotLeftInFreedMemory) {
  DialogAction generate;
  generate.caption = "Password Generator";
  generate.before = [](HWND d) {
    SendDlgItemMessageA(d, IDC_PWGEN_LENGTH, LB_SETCURSEL, 45, 0);  // "49"
  };
  generate.button = IDC_PWGEN_GENERATE;
  DialogAction copy;
  copy.caption = "Password Generator";
  copy.before = [](HWND d) {
    GetDlgItemTextA(d, IDC_PWGEN_PASSWORD, g_generated, sizeof g_generated);
    FreedWatch_Plant({g_generated});
  };
  copy.button = IDC_PWGEN_COPY;
  DialogAction done;
  done.caption = "Password Generator";
  done.button = IDC_PWGEN_DONE;
  Gui_Expect(generate);
  Gui_Expect(copy);
  Gui_Expect(done);
  Shell_Command(IDM_PASSWORD_GENERATOR);
  Clipboard_ClearIfOurs();
  for (const FreedHit &hit : FreedWatch_Stop())
    ADD_FAILURE() << "freed block of " << hit.blockSize << " bytes held "
                  << hit.secret;
  EXPECT_EQ(std::strlen(g_generated), 49u);
}

}  // namespace
