// The session's named states and transitions, in the front-end layer alone:
// each transition moves to the state its rules give and tells the view
// what to show (a recording view here, not the program's main window).
#include "accounts/account_restore.h"
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "base/app_directory.h"
#include "base/app_fatal.h"
#include "base/app_windows_win.h"
#include "base/main_view_win.h"
#include "resources/resource.h"
#include "sections/live_section_win.h"
#include "sections/records_win.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "tests/dialog_answerer_win.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

int FrontHost_CloseRequests();

namespace {

// What the session asked of the view.
struct ViewLog {
  std::string title;
  std::vector<std::string> titles;
  std::vector<std::pair<SectionCode, bool>> presses;
  std::vector<bool> locked;
  int commandsChanged = 0;
};
ViewLog g_log;

void Recording_ShowTitle(const char *title) {
  g_log.title = title;
  g_log.titles.push_back(title);
}
std::string Recording_Title() { return g_log.title; }
void Recording_PressSection(SectionCode code, bool pressed) {
  g_log.presses.emplace_back(code, pressed);
}
void Recording_ShowLocked(bool locked) { g_log.locked.push_back(locked); }
void Recording_CommandsChanged() { ++g_log.commandsChanged; }

const MainView kRecordingView = {Recording_ShowTitle, Recording_Title,
                                 Recording_PressSection, Recording_ShowLocked,
                                 Recording_CommandsChanged};

using Presses = std::vector<std::pair<SectionCode, bool>>;

// A program directory with the registry and one account, Ann (password
// "pw"), its nine tables made; the session Starting.
class FrontSession : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui_ResetAnswerer();
    dir_ = Gui_MakeProgramDir();
    ASSERT_FALSE(dir_.empty());
    App_SetDirectoryOverride(dir_.c_str());
    code4init(&Engine);
    Engine.errOpen = 0;
    Engine.safety = 0;
    View_Set(&kRecordingView);
    Session_Begin();
    Menu_DisableSectionCommands();
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ann_ = Master_NextId();
    ASSERT_TRUE(Accounts_AddRecord("Ann", "pw", ann_));
    ASSERT_TRUE(Section_CreateTables(ann_));
    g_log = ViewLog();
  }

  void TearDown() override {
    Session_Close();
    if (Engine.state != nullptr) code4initUndo(&Engine);
    View_Set(nullptr);
    App_SetDirectoryOverride(nullptr);
    Gui_RemoveTree(dir_);
    EXPECT_EQ(Gui_PendingActions(), 0u) << "scripted dialogs never came";
    for (const SeenDialog &s : Gui_Seen())
      EXPECT_TRUE(s.expected) << "unasked dialog \"" << s.caption << "\"";
    Gui_ResetAnswerer();
  }

  static void AnswerPrompt(const std::string &password, int button = IDOK) {
    DialogAction prompt;
    prompt.caption = "Account Password";
    prompt.texts = {{IDC_PASSWORD_TEXT, password}};
    prompt.button = button;
    Gui_Expect(prompt);
  }

  static void AnswerUnlock(const std::string &password) {
    DialogAction prompt;
    prompt.caption = "Unlock Quorvane";
    prompt.texts = {{IDC_UNLOCK_PASSWORD, password}};
    Gui_Expect(prompt);
  }

  static std::vector<SectionCode> OpenTables() {
    std::vector<SectionCode> open;
    for (const SectionInfo &info : SECTIONS)
      if (Section_IsOpen(info.code)) open.push_back(info.code);
    return open;
  }

  std::string dir_;
  AccountId ann_ = 0;
};

TEST_F(FrontSession, EachTransitionReachesItsStateAndTellsTheView) {
  ASSERT_EQ(Session_State(), SESSION_STARTING);

  AnswerPrompt("pw");
  Session_LogIn(ann_);
  EXPECT_EQ(Session_State(), SESSION_ACCOUNT_OPEN);
  EXPECT_EQ(CurrentAccount, ann_);
  EXPECT_EQ(CurrentSection, SECTION_WWW);
  EXPECT_EQ(OpenTables(), std::vector<SectionCode>{SECTION_WWW});
  EXPECT_TRUE(Session_SectionCommandsEnabled());
  EXPECT_EQ(g_log.title, "Quorvane User: Ann");
  EXPECT_EQ(g_log.presses, (Presses{{SECTION_WWW, true}}));
  EXPECT_GT(g_log.commandsChanged, 0);

  g_log = ViewLog();
  g_log.title = "Quorvane User: Ann";
  ASSERT_TRUE(Session_ShowSection(SECTION_CC));
  EXPECT_EQ(CurrentSection, SECTION_CC);
  EXPECT_EQ(OpenTables(), std::vector<SectionCode>{SECTION_CC});
  EXPECT_EQ(g_log.presses, (Presses{{SECTION_WWW, false}, {SECTION_CC, true}}));

  Session_Lock();
  EXPECT_EQ(Session_State(), SESSION_LOCKED);
  EXPECT_EQ(Session_LockedAccount(), ann_);
  EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_TRUE(OpenTables().empty());
  EXPECT_FALSE(Session_SectionCommandsEnabled());
  EXPECT_EQ(g_log.title, "Quorvane User: Ann (locked)");
  EXPECT_EQ(g_log.locked, std::vector<bool>{true});

  AnswerUnlock("wrong");
  Gui_ExpectMessage("Password");
  EXPECT_FALSE(Session_Unlock());
  EXPECT_EQ(Session_State(), SESSION_LOCKED);
  EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
  EXPECT_EQ(g_log.title, "Quorvane User: Ann (locked)");

  AnswerUnlock("pw");
  EXPECT_TRUE(Session_Unlock());
  EXPECT_EQ(Session_State(), SESSION_ACCOUNT_OPEN);
  EXPECT_EQ(CurrentAccount, ann_);
  EXPECT_EQ(CurrentSection, SECTION_CC);
  EXPECT_EQ(OpenTables(), std::vector<SectionCode>{SECTION_CC});
  EXPECT_EQ(g_log.locked, (std::vector<bool>{true, false}));
  EXPECT_EQ(g_log.title, "Quorvane User: Ann");

  Account_Close();
  EXPECT_EQ(Session_State(), SESSION_NO_ACCOUNT);
  EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
  EXPECT_TRUE(OpenTables().empty());
  EXPECT_FALSE(Session_SectionCommandsEnabled());

  Session_Close();
  EXPECT_EQ(Session_State(), SESSION_CLOSED);
  EXPECT_TRUE(Session_Ending());
  EXPECT_EQ(AccountsTable, nullptr);
}

TEST_F(FrontSession, ALoginNotGivenLeavesNoAccount) {
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button == IDOK ? "wrong password" : "cancelled");
    Session_Begin();
    g_log = ViewLog();
    g_log.title = "Quorvane.exe";  // the window's own
    AnswerPrompt("not it", button);
    if (button == IDOK) Gui_ExpectMessage("Password");
    Session_LogIn(ann_);
    EXPECT_EQ(Session_State(), SESSION_NO_ACCOUNT);
    EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
    EXPECT_EQ(CurrentSection, SECTION_NONE);
    EXPECT_TRUE(OpenTables().empty());
    EXPECT_FALSE(Session_SectionCommandsEnabled());
    // The default account's prompt leaves the window's own title.
    EXPECT_EQ(g_log.title, "Quorvane.exe");
    EXPECT_EQ(g_log.titles, std::vector<std::string>{"Quorvane.exe"});
    EXPECT_TRUE(g_log.presses.empty());
  }
}

// Once a fatal error has begun the shut-down, no transition leaves it but
// the close, and nothing more opens or moves.
TEST_F(FrontSession, AfterAFatalErrorOnlyTheCloseFollows) {
  AnswerPrompt("pw");
  Session_LogIn(ann_);
  ASSERT_EQ(Session_State(), SESSION_ACCOUNT_OPEN);
  const int closes = FrontHost_CloseRequests();
  Gui_ExpectMessage("Fatal Error");
  App_FatalError("Something broke.");
  EXPECT_EQ(Session_State(), SESSION_SHUTTING_DOWN);
  EXPECT_EQ(FrontHost_CloseRequests(), closes + 1);

  g_log = ViewLog();
  EXPECT_FALSE(Session_ShowSection(SECTION_MAIL));
  Session_Lock();
  Session_StartWithoutAccount();
  EXPECT_EQ(Session_State(), SESSION_SHUTTING_DOWN);
  EXPECT_EQ(CurrentAccount, ann_);
  EXPECT_EQ(CurrentSection, SECTION_WWW);
  EXPECT_EQ(OpenTables(), std::vector<SectionCode>{SECTION_WWW});
  EXPECT_FALSE(Account_OpenFile(SECTION_MAIL, ann_));
  EXPECT_TRUE(g_log.presses.empty());
  EXPECT_TRUE(g_log.locked.empty());

  Session_Close();
  EXPECT_EQ(Session_State(), SESSION_CLOSED);
  EXPECT_TRUE(OpenTables().empty());
  Session_Begin();
  EXPECT_EQ(Session_State(), SESSION_STARTING);
}

// Appends WWW records to Ann's table with the program's section closed.
void AddWwwRecords(AccountId id, const std::vector<const char *> &keywords) {
  ASSERT_TRUE(Account_OpenFile(SECTION_WWW, id));
  DATA4 *table = Section_State(SECTION_WWW)->table;
  for (const char *keyword : keywords) {
    ASSERT_EQ(d4appendBlank(table), 0);
    f4assign(d4field(table, "KEYWORD"), keyword);
  }
  Section_CloseTable(SECTION_WWW);
}

// An import, an export or a restore runs with no table of the account
// open, and the same section comes back: on the same record, or on its
// first when the tables were replaced. The section's button is never
// released meanwhile.
TEST_F(FrontSession, WorkWithTheTablesClosedComesBackToTheSection) {
  AddWwwRecords(ann_, {"bravo", "alpha", "charlie"});
  AnswerPrompt("pw");
  Session_LogIn(ann_);
  LiveSection *www = Live_Section(SECTION_WWW);
  ASSERT_TRUE(KeywordList_ShowRecord(*www, 3));  // "charlie"
  for (ReopenAt at : {REOPEN_SAME_RECORD, REOPEN_FIRST_RECORD}) {
    g_log = ViewLog();
    std::vector<SectionCode> openMeanwhile{SECTION_NONE};
    SessionState stateMeanwhile = SESSION_CLOSED;
    ASSERT_TRUE(Session_WithTablesClosed(
        [&] {
          openMeanwhile = OpenTables();
          stateMeanwhile = Session_State();
          AddWwwRecords(ann_, {"delta"});
        },
        at));
    EXPECT_TRUE(openMeanwhile.empty());
    EXPECT_EQ(stateMeanwhile, SESSION_ACCOUNT_OPEN);
    EXPECT_EQ(Session_State(), SESSION_ACCOUNT_OPEN);
    EXPECT_EQ(CurrentSection, SECTION_WWW);
    EXPECT_EQ(OpenTables(), std::vector<SectionCode>{SECTION_WWW});
    EXPECT_TRUE(Session_SectionCommandsEnabled());
    EXPECT_TRUE(g_log.presses.empty());
    // The tag order is alpha (2), bravo (1), charlie (3), delta ...
    EXPECT_EQ(d4recNo(Live_Table(*www)), at == REOPEN_SAME_RECORD ? 3 : 2);
    EXPECT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0),
              at == REOPEN_SAME_RECORD ? 4 : 5);
  }
  Account_Close();
  bool ran = false;
  EXPECT_FALSE(
      Session_WithTablesClosed([&] { ran = true; }, REOPEN_SAME_RECORD));
  EXPECT_FALSE(ran);
}

// Every close backs up the account whose tables were shown, once it
// changed: switching to another account (whose prompt has made the other
// one current already) backs up the one closed, not the one opened.
TEST_F(FrontSession, ACloseBacksUpTheAccountThatWasShown) {
  const AccountId bob = Master_NextId();
  ASSERT_TRUE(Accounts_AddRecord("Bob", "bob-pw", bob));
  ASSERT_TRUE(Section_CreateTables(bob));
  AnswerPrompt("pw");
  Session_LogIn(ann_);
  ASSERT_TRUE(Backup_ListCopies(ann_).empty());
  AnswerPrompt("bob-pw");
  ASSERT_TRUE(Account_OpenByName("Bob"));
  EXPECT_EQ(Backup_ListCopies(ann_).size(), 1u);
  EXPECT_TRUE(Backup_ListCopies(bob).empty());

  // Bob's first close gives his first copy; a session that changed
  // nothing gives none, one that changed something another.
  Session_Lock();
  EXPECT_EQ(Backup_ListCopies(bob).size(), 1u);
  AnswerUnlock("bob-pw");
  ASSERT_TRUE(Session_Unlock());
  Account_Close();
  EXPECT_EQ(Backup_ListCopies(bob).size(), 1u);
  AnswerPrompt("pw");
  ASSERT_TRUE(Account_OpenByName("Ann"));
  DATA4 *table = Live_Table(*Live_Section(SECTION_WWW));
  ASSERT_EQ(d4appendBlank(table), 0);
  f4assign(d4field(table, "KEYWORD"), "new");
  Account_Close();
  const std::vector<BackupCopyInfo> copies = Backup_ListCopies(ann_);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].records[0], 1);  // the newest holds the new record
  EXPECT_EQ(copies[1].records[0], 0);
}

}  // namespace
