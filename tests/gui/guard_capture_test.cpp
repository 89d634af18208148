// Screen captures: the main window and every dialog ask to stay out of
// them (WDA_EXCLUDEFROMCAPTURE, WDA_MONITOR where that is refused) through
// a seam the tests record; Options says when neither holds (as under
// Wine); "Allow screen capture" lets them in, per account, kept in
// Quorvane.ini, and only while that account is open.
#include <windows.h>

#include <string>
#include <vector>

#include "accounts/keeper_settings.h"
#include "accounts/session_win.h"
#include "base/capture_guard_win.h"
#include "base/ini_file.h"
#include "tests/gui/accounts_support.h"
#include "tests/gui/guard_support.h"

namespace {

struct AffinityCall {
  HWND window;
  DWORD affinity;
};
std::vector<AffinityCall> g_calls;

// How the recorded system answers.
enum Answer { TAKES_ALL, REFUSES_EXCLUDE, REFUSES_ALL };
Answer g_answer = TAKES_ALL;

BOOL WINAPI RecordAffinity(HWND window, DWORD affinity) {
  g_calls.push_back({window, affinity});
  if (g_answer == REFUSES_ALL && affinity != CAPTURE_AFFINITY_NONE)
    return FALSE;
  if (g_answer == REFUSES_EXCLUDE && affinity == CAPTURE_AFFINITY_EXCLUDE)
    return FALSE;
  return TRUE;
}

// The affinities window was asked for since the last Forget().
std::vector<DWORD> AskedFor(HWND window) {
  std::vector<DWORD> asked;
  for (const AffinityCall &call : g_calls)
    if (call.window == window) asked.push_back(call.affinity);
  return asked;
}

using Affinities = std::vector<DWORD>;
const DWORD kExclude = CAPTURE_AFFINITY_EXCLUDE;
const DWORD kMonitor = CAPTURE_AFFINITY_MONITOR;
const DWORD kNone = CAPTURE_AFFINITY_NONE;

class CaptureTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    g_answer = TAKES_ALL;
    previous_ = Capture_SetAffinityCall(RecordAffinity);
    StartFirstRun("Alice", "secret");
    g_calls.clear();
  }
  void TearDown() override {
    AccountsTest::TearDown();
    Capture_SetAffinityCall(previous_);
    Capture_Refresh();  // the main window as the system has it
  }
  std::string StoredAllow() {
    return Ini_ReadValue(AppFile("Quorvane.ini"), Settings_SectionName(1),
                         KEEPER_KEY_CAPTURE);
  }

 private:
  CaptureAffinityCall previous_ = nullptr;
};

// Each of these dialogs is asked to stay out of captures before it shows,
// as the main window is; once it has gone it is asked nothing more.
TEST_F(CaptureTest, TheMainWindowAndEveryDialogAreKeptOut) {
  Capture_Refresh();
  EXPECT_EQ(AskedFor(MainWindow), Affinities{kExclude});
  EXPECT_EQ(Capture_Protection(), CAPTURE_EXCLUDED);

  struct Case {
    const char *caption;
    int command;  // 0: the password prompt
  };
  const Case cases[] = {
      {"Account Password", 0},  {"New User Account", IDM_NEW_ACCOUNT},
      {"Options", IDM_OPTIONS}, {"Password Generator", IDM_PASSWORD_GENERATOR},
      {"Find", IDM_FIND},       {"Open User Account", IDM_OPEN_ACCOUNT}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    g_calls.clear();
    HWND seen = nullptr;
    Affinities asked;
    DialogAction look;
    look.caption = c.caption;
    look.before = [&seen, &asked](HWND d) {
      seen = d;
      asked = AskedFor(d);
    };
    look.button = IDCANCEL;
    Gui_Expect(look);
    if (c.command == 0)
      Account_PromptPassword(1);
    else
      Shell_Command(c.command);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(asked, Affinities{kExclude});
    g_calls.clear();
    Capture_Refresh();
    EXPECT_TRUE(AskedFor(seen).empty());
    EXPECT_EQ(AskedFor(MainWindow), Affinities{kExclude});
  }
}

// Where the system refuses WDA_EXCLUDEFROMCAPTURE (before Windows 10 2004)
// WDA_MONITOR is asked for; where it refuses both, Options says so.
TEST_F(CaptureTest, WhatTheSystemTakesIsWhatOptionsTells) {
  struct Case {
    Answer answer;
    Affinities asked;
    CaptureProtection protection;
    std::string note;
  };
  const Case cases[] = {
      {TAKES_ALL, {kExclude}, CAPTURE_EXCLUDED, ""},
      {REFUSES_EXCLUDE,
       {kExclude, kMonitor},
       CAPTURE_BLACKED,
       "Screen captures show the windows black on this Windows."},
      {REFUSES_ALL,
       {kExclude, kMonitor},
       CAPTURE_UNAVAILABLE,
       "Keeping the windows out of screen captures is not available here."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.note);
    g_answer = c.answer;
    g_calls.clear();
    Capture_Refresh();
    EXPECT_EQ(AskedFor(MainWindow), c.asked);
    EXPECT_EQ(Capture_Protection(), c.protection);
    std::string note;
    Guard_InOptions(
        [&note](HWND d) { note = Gui_ItemText(d, IDC_OPTIONS_CAPTURE_NOTE); });
    EXPECT_EQ(note, c.note);
  }
}

// The system's own call: Wine refuses every affinity (error 8), so Options
// says the protection is not available; on Windows it holds.
TEST_F(CaptureTest, TheSystemsAnswerIsToldInOptions) {
  Capture_SetAffinityCall(nullptr);
  Capture_Refresh();
  std::string note;
  Guard_InOptions(
      [&note](HWND d) { note = Gui_ItemText(d, IDC_OPTIONS_CAPTURE_NOTE); });
  if (Guard_UnderWine()) {
    EXPECT_EQ(Capture_Protection(), CAPTURE_UNAVAILABLE);
    EXPECT_EQ(note,
              "Keeping the windows out of screen captures is not available "
              "here.");
  } else {
    EXPECT_NE(Capture_Protection(), CAPTURE_UNAVAILABLE);
  }
  Capture_SetAffinityCall(RecordAffinity);
}

// "Allow screen capture" lets the windows in at once, is kept for the
// account, and holds only while the account is open: the lock, a close and
// the next start-up's prompt keep them out again until the account opens.
TEST_F(CaptureTest, AllowingCaptureHoldsWhileTheAccountIsOpen) {
  HWND options = nullptr;
  Guard_InOptions(
      [&options](HWND d) {
        options = d;
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_OPTIONS_ALLOW_CAPTURE),
                  BST_UNCHECKED);
        CheckDlgButton(d, IDC_OPTIONS_ALLOW_CAPTURE, BST_CHECKED);
      },
      IDOK);
  EXPECT_EQ(AskedFor(options), (Affinities{kExclude, kNone}));
  EXPECT_EQ(AskedFor(MainWindow), Affinities{kNone});
  EXPECT_TRUE(Capture_Allowed());
  EXPECT_EQ(StoredAllow(), "1");

  // A dialog opened now may be captured too.
  g_calls.clear();
  Affinities generator;
  DialogAction look;
  look.caption = "Password Generator";
  look.before = [&generator](HWND d) { generator = AskedFor(d); };
  look.button = IDCANCEL;
  Gui_Expect(look);
  Shell_Command(IDM_PASSWORD_GENERATOR);
  EXPECT_EQ(generator, Affinities{kNone});

  g_calls.clear();
  Session_Lock();
  EXPECT_EQ(AskedFor(MainWindow), Affinities{kExclude});
  ExpectUnlock("secret");
  ASSERT_TRUE(Session_Unlock());
  EXPECT_EQ(AskedFor(MainWindow), (Affinities{kExclude, kNone}));

  // The next start-up: kept out until Alice's password opens her account
  // (the prompt itself too), then let in from her setting.
  g_calls.clear();
  Affinities prompt;
  DialogAction login;
  login.caption = "Account Password";
  login.before = [&prompt](HWND d) {
    prompt = AskedFor(d);
    SetDlgItemTextA(d, IDC_PASSWORD_TEXT, "secret");
  };
  Gui_Expect(login);
  Restart();
  EXPECT_EQ(prompt, Affinities{kExclude});
  EXPECT_EQ(AskedFor(MainWindow), (Affinities{kExclude, kNone}));

  // Unticked again: kept out at once.
  g_calls.clear();
  Guard_InOptions(
      [](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_OPTIONS_ALLOW_CAPTURE),
                  BST_CHECKED);
        CheckDlgButton(d, IDC_OPTIONS_ALLOW_CAPTURE, BST_UNCHECKED);
      },
      IDOK);
  EXPECT_EQ(AskedFor(MainWindow), Affinities{kExclude});
  EXPECT_FALSE(Capture_Allowed());
  EXPECT_EQ(StoredAllow(), "0");
}

}  // namespace
