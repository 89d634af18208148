// The login delay in the password prompts, with a clock the test sets:
// three wrong passwords are free, then each try waits 1, 2, 4 ... seconds
// (the prompt says so, stays open, and counts down), across a restart; a
// right password ends it; the login, the unlock and the deletion of an
// account all wait; a Quorvane.ini that cannot be written keeps the count
// for the run.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "accounts/account_delete_win.h"
#include "accounts/keeper_settings.h"
#include "accounts/login_delay.h"
#include "accounts/password_try_win.h"
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "base/ini_file.h"
#include "resources/resource.h"
#include "tests/gui/accounts_support.h"

namespace {

using Texts = std::vector<std::string>;

const char kPassword[] = "a-long-account-password";
const long long kStart = 1700000000000LL;  // ms since 1970
long long g_now = kStart;
long long TestClock() { return g_now; }

const char kNoWait[] = "";
const char kWait1[] = "Wait 1 second before trying again.";
const char kWait2[] = "Wait 2 seconds before trying again.";

// A prompt that takes the password: its caption, wait line and box.
struct PromptKind {
  const char *caption;
  int waitLine;
  int password;
};
const PromptKind kLoginPrompt = {"Account Password", IDC_PASSWORD_WAIT,
                                 IDC_PASSWORD_TEXT};
const PromptKind kUnlockPrompt = {"Unlock Quorvane", IDC_UNLOCK_WAIT,
                                  IDC_UNLOCK_PASSWORD};
// The prompt ExpectTry answers.
const PromptKind *g_prompt = &kLoginPrompt;

class LoginDelayTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    g_now = kStart;
    LoginDelay_SetClockForTest(TestClock);
    StartFirstRun("Alice", kPassword);
    ASSERT_EQ(CurrentAccount, 1);
    Gui_ClearSeen();
  }
  void TearDown() override {
    LoginDelay_SetClockForTest(nullptr);
    AccountsTest::TearDown();
  }

  // The next prompt: its wait line must read line when it opens; then the
  // clock moves on by advanceMs, the line is read again (the countdown's
  // tick) and must read after, and password is given with button.
  static void ExpectTry(const std::string &line, const std::string &password,
                        int button = IDOK, long long advanceMs = 0,
                        const std::string &after = kNoWait,
                        const std::string &shot = "") {
    const PromptKind kind = *g_prompt;
    DialogAction prompt;
    prompt.caption = kind.caption;
    prompt.before = [kind, line, password, advanceMs, after, shot](HWND d) {
      EXPECT_EQ(Gui_ItemText(d, kind.waitLine), line);
      if (!shot.empty()) Gui_SaveScreenshot(d, shot);
      if (advanceMs > 0) {
        g_now += advanceMs;
        Prompt_UpdateWait(d, kind.waitLine);
        EXPECT_EQ(Gui_ItemText(d, kind.waitLine), after);
      }
      SetDlgItemTextA(d, kind.password, password.c_str());
    };
    prompt.button = button;
    Gui_Expect(prompt);
  }

  // A wrong password at a prompt of Alice's that opens with no wait.
  void WrongTry() {
    ExpectTry(kNoWait, "wrong");
    Gui_ExpectMessage("Password");  // "Invalid Password"
    EXPECT_FALSE(Account_PromptPassword(1));
  }

  std::string Stored(const char *key) {
    return Ini_ReadValue(AppFile("Quorvane.ini"), Settings_SectionName(1), key);
  }
};

TEST_F(LoginDelayTest, TriesWaitLongerEachTimeAcrossARestartUntilTheRightOne) {
  for (int i = 0; i < LOGIN_FREE_TRIES; ++i) WrongTry();
  EXPECT_EQ(Stored(LOGIN_KEY_FAILURES), "3");

  // The fourth prompt opens with the wait; a try before it has passed, even
  // the right password, is refused and the prompt stays open; once it has,
  // a wrong one counts and doubles the wait.
  ExpectTry(kWait1, kPassword);
  Gui_ExpectMessage("Password");  // the wait, told
  ExpectTry(kWait1, "wrong", IDOK, 1000, kNoWait);
  Gui_ExpectMessage("Password");  // "Invalid Password"
  EXPECT_FALSE(Account_PromptPassword(1));
  EXPECT_EQ(Gui_MessageTexts(),
            (Texts{"Invalid Password", "Invalid Password", "Invalid Password",
                   kWait1, "Invalid Password"}));
  EXPECT_EQ(Stored(LOGIN_KEY_FAILURES), "4");
  EXPECT_EQ(CurrentAccount, 1);  // put back: Alice's session stays
  EXPECT_EQ(Title(), "Quorvane User: Alice");

  // A restart forgets nothing: the start-up prompt waits the 2 seconds,
  // counting down; the right password then opens the account and ends
  // the delay.
  LoginDelay_ForgetRun();
  Gui_ClearSeen();
  // The countdown, nothing clicked.
  ExpectTry(kWait2, "", 0, 1000, kWait1, "guard_prompt_wait");
  ExpectTry(kWait1, kPassword, IDOK, 1000, kNoWait);
  Restart();
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_TRUE(Gui_MessageTexts().empty());
  EXPECT_EQ(Stored(LOGIN_KEY_FAILURES), "");
  EXPECT_EQ(Stored(LOGIN_KEY_LAST_TRY), "");
  WrongTry();  // free again
}

// Each prompt that takes the password waits alike.
struct PromptCase {
  const char *name;
  const PromptKind *prompt;
  std::function<void()> run;  // opens the prompt for Alice (account 1)
  Texts afterCancel;          // what is told once the prompt is cancelled
  std::function<void()> check;
};

TEST_F(LoginDelayTest, LoginUnlockAndDeletionWaitAlike) {
  const std::vector<PromptCase> cases = {
      {"start-up login",
       &kLoginPrompt,
       [this] { Restart(); },
       {},
       [] { EXPECT_EQ(CurrentAccount, ACCOUNT_NONE); }},
      {"unlock",
       &kUnlockPrompt,
       [] {
         Session_Lock();
         Session_Unlock();
       },
       {},
       [] { EXPECT_EQ(Session_State(), SESSION_LOCKED); }},
      {"delete account",
       &kLoginPrompt,
       [] { EXPECT_FALSE(Account_Remove(1)); },
       {"Sorry, you must have the correct password to delete this account."},
       [] { EXPECT_TRUE(Account_Exists(1)); }},
  };
  for (const PromptCase &c : cases) {
    SCOPED_TRACE(c.name);
    LoginDelay_ForgetRun();
    Ini_WriteValue(AppFile("Quorvane.ini"), Settings_SectionName(1),
                   LOGIN_KEY_FAILURES, "3");
    Ini_WriteValue(AppFile("Quorvane.ini"), Settings_SectionName(1),
                   LOGIN_KEY_LAST_TRY, std::to_string(g_now).c_str());
    Gui_ClearSeen();
    g_prompt = c.prompt;
    ExpectTry(kWait1, kPassword);
    Gui_ExpectMessage("Password");
    ExpectTry(kWait1, kPassword, IDCANCEL);
    for (size_t i = 0; i < c.afterCancel.size(); ++i)
      Gui_ExpectMessage("Delete Account");
    c.run();
    Texts told = {kWait1};
    told.insert(told.end(), c.afterCancel.begin(), c.afterCancel.end());
    EXPECT_EQ(Gui_MessageTexts(), told);
    c.check();
    // The next case starts from Alice open.
    if (CurrentAccount != 1 || Session_State() != SESSION_ACCOUNT_OPEN) {
      g_now += 60000;
      const bool locked = Session_State() == SESSION_LOCKED;
      g_prompt = locked ? &kUnlockPrompt : &kLoginPrompt;
      ExpectTry(kNoWait, kPassword);
      if (locked)
        Session_Unlock();
      else
        Session_LogIn(1);
    }
    g_prompt = &kLoginPrompt;
    ASSERT_EQ(Session_State(), SESSION_ACCOUNT_OPEN);
  }
}

// Quorvane.ini cannot be written (a folder stands in its place): the right
// password opens the account at once; wrong ones are counted for the run,
// and the prompt that waits says that the count ends with the program.
TEST_F(LoginDelayTest, ACountThatCannotBeKeptLastsForTheRun) {
  Account_Close();
  ASSERT_TRUE(CreateDirectoryA(AppFile("Quorvane.ini").c_str(), nullptr));
  ExpectTry(kNoWait, kPassword);
  EXPECT_TRUE(Account_PromptPassword(1));
  Account_Close();
  for (int i = 0; i < LOGIN_FREE_TRIES; ++i) WrongTry();
  Gui_ClearSeen();
  ExpectTry(kWait1, kPassword);
  Gui_ExpectMessage("Password");
  ExpectTry(kWait1, kPassword, IDOK, 1000, kNoWait);
  EXPECT_TRUE(Account_PromptPassword(1));
  const Texts told = Gui_MessageTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0],
            "Wait 1 second before trying again. Quorvane.ini cannot be "
            "written, so the count of wrong passwords lasts only until "
            "Quorvane closes.");
  RemoveDirectoryA(AppFile("Quorvane.ini").c_str());
}

}  // namespace
