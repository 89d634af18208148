// Changes that cannot be written: every move that would leave the record
// (a section switch, a keyword chosen, a lock, Exit, the close box, the end
// of the session) first stores the page, and when the write fails the person is
// told, the move does not happen and the page keeps the typing. Also a
// shut-down that runs inside a modal dialog.
#include "accounts/account_lock_win.h"
#include "app/app_main_win.h"
#include "app/app_shutdown_win.h"
#include "base/app_state.h"
#include "resources/ids_pages.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "storage/osfile.h"
#include "storage/text.h"
#include "tests/gui/shell_test_helpers.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

class ShellUnsaved : public GuiTest {
 protected:
  void TearDown() override {
    Os_SetFaultHook(nullptr);
    GuiTest::TearDown();
  }
};

// A full disk (or a write-protected file) under account 1's WWW table.
bool FailWwwWrites(const char *, const std::string &path) {
  std::string lower = path;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("www1.") == std::string::npos;
}

const char kCause[] =
    "the table file could not be written (the disk may be full, or the file "
    "write-protected)";

std::string NotSavedText(const std::string &keyword) {
  return "Your changes to \"" + keyword + "\" could not be saved: " + kCause +
         ". They are still on the page; copy them somewhere safe before you "
         "leave this record.";
}

bool UrlReadOnly() {
  HWND url = GetDlgItem(Shell_Page('V'), IDC_WWW_URL);
  return (GetWindowLongA(url, GWL_STYLE) & ES_READONLY) != 0;
}

// The URL stored for keyword in account 1's WWW table, read with a context
// of its own; "<no record>" when no record has the keyword.
std::string StoredUrl(const std::string &appDir, const char *keyword) {
  CODE4 reader = {};
  code4init(&reader);
  reader.errOpen = 0;
  std::string result = "<no table>";
  DATA4 *www = d4open(&reader, (appDir + "1\\www1").c_str());
  if (www != nullptr) {
    result = "<no record>";
    for (long r = 1; r <= d4recCount(www); ++r) {
      d4go(www, r);
      std::string k = f4str(d4field(www, "KEYWORD"));
      Text_TrimRight(&k[0]);
      if (std::string(k.c_str()) != keyword) continue;
      std::string u = f4str(d4field(www, "URL"));
      Text_TrimRight(&u[0]);
      result = u.c_str();
    }
    d4close(www);
  }
  code4initUndo(&reader);
  return result;
}

// Chooses the list entry as a person does: the list's selection change
// reaches the main window.
void ChooseKeyword(int index) {
  SendMessageA(KeywordList, CB_SETCURSEL, index, 0);
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(KeywordList));
}

struct MoveCase {
  const char *name;
  void (*move)();
};

const MoveCase kMoves[] = {
    {"section switch", [] { Shell_Command(IDM_NAV_MAIL); }},
    {"toolbar switch", [] { Shell_Command(87); }},
    {"keyword chosen", [] { ChooseKeyword(0); }},
    {"add record", [] { Shell_Command(IDM_ADD_RECORD); }},
    {"lock", [] { Shell_Command(IDM_LOCK); }},
};

// For an edited record and a new one alike: the move does not happen, the
// page keeps the typing and stays writable, and once the disk takes writes
// again the same move stores it.
TEST_F(ShellUnsaved, AFailedSaveStopsTheMoveAndKeepsThePage) {
  for (const MoveCase &c : kMoves) {
    for (bool isNew : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (isNew ? ", new record" : ""));
      StartFirstRun("Ann", "pw");
      Shell_AddRecord("alpha");
      Shell_SetWwwUrl("alpha-url");
      Shell_AddRecord("beta");
      Shell_SetWwwUrl("beta-stored");
      Shell_Command(IDM_NAV_MAIL);
      Shell_Command(IDM_NAV_WWW);
      ASSERT_EQ(Shell_SelectedKeyword(), "alpha");
      ChooseKeyword(1);
      ASSERT_EQ(Shell_WwwUrl(), "beta-stored");
      if (isNew) {
        Shell_AddRecord("gamma");
      } else {
        Shell_Command(IDM_EDIT_RECORD);
      }
      const char *keyword = isNew ? "gamma" : "beta";
      const int entry = isNew ? 2 : 1;
      Shell_SetWwwUrl("typed");
      Gui_ClearSeen();
      Os_SetFaultHook(FailWwwWrites);
      Gui_ExpectMessage("Changes Not Saved");
      c.move();
      Os_SetFaultHook(nullptr);
      EXPECT_EQ(Gui_MessageTexts(),
                std::vector<std::string>{NotSavedText(keyword)});
      EXPECT_EQ(CurrentAccount, 1);
      EXPECT_FALSE(Lock_IsLocked());
      EXPECT_EQ(CurrentSection, 'V');
      EXPECT_TRUE(Gui_ButtonPressed(86));
      EXPECT_EQ(Shell_WwwUrl(), "typed");
      EXPECT_FALSE(UrlReadOnly());
      EXPECT_EQ((int)SendMessageA(KeywordList, CB_GETCURSEL, 0, 0), entry);
      // The disk takes writes again: the next move stores the page.
      if (std::string(c.name) == "add record")
        Shell_AddRecord("delta");
      else
        c.move();
      Shell_Command(IDM_EXIT);
      EXPECT_EQ(StoredUrl(AppDir(), keyword), "typed");
      EXPECT_EQ(StoredUrl(AppDir(), "alpha"), "alpha-url");
      if (isNew) {
        EXPECT_EQ(StoredUrl(AppDir(), "beta"), "beta-stored");
      }
      TearDown();
      SetUp();
    }
  }
}

std::string QuitText(const std::string &keyword) {
  return "Your changes to \"" + keyword + "\" could not be saved: " + kCause +
         ". Quit anyway? Your changes to this record will be lost.";
}

// Exit (from the menu or Ctrl+Q) and the close box tell why the page could
// not be stored and ask whether to quit, in one message: No keeps the
// program open on the record with the typing and shows nothing more, Yes
// quits without it.
TEST_F(ShellUnsaved, ClosingWithAFailedSaveAsksWhetherToQuitInOneMessage) {
  enum Way { MENU, KEYS, CLOSE_BOX };
  for (Way way : {MENU, KEYS, CLOSE_BOX}) {
    SCOPED_TRACE(way == MENU ? "Exit" : way == KEYS ? "Ctrl+Q" : "close box");
    auto close = [way] {
      if (way == MENU)
        Shell_Command(IDM_EXIT);
      else if (way == KEYS)
        Gui_PressKey(MainWindow, 'Q', true);
      else
        SendMessageA(MainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
      Gui_Pump(30);
    };
    StartFirstRun("Bo", "pw");
    Shell_AddRecord("mine");
    Shell_SetWwwUrl("kept");
    Shell_Command(IDM_NAV_MAIL);
    Shell_Command(IDM_NAV_WWW);
    Shell_Command(IDM_EDIT_RECORD);
    Shell_SetWwwUrl("typed");
    Os_SetFaultHook(FailWwwWrites);
    Gui_ClearSeen();
    Gui_ExpectMessage("Changes Not Saved", IDNO);
    close();
    EXPECT_EQ(Gui_MessageTexts(), std::vector<std::string>{QuitText("mine")});
    EXPECT_FALSE(Gui_QuitSeen());
    EXPECT_FALSE(Session_Ending());
    EXPECT_EQ(CurrentAccount, 1);
    EXPECT_EQ(Shell_WwwUrl(), "typed");
    EXPECT_FALSE(UrlReadOnly());
    Gui_ClearSeen();
    Gui_ExpectMessage("Changes Not Saved", IDYES);
    // The disk that takes no WWW writes takes no backup of them either.
    Gui_ExpectMessage("Backup");
    close();
    Os_SetFaultHook(nullptr);
    EXPECT_EQ(Gui_MessageTexts(),
              (std::vector<std::string>{
                  QuitText("mine"),
                  "The backup of Bo could not be written: WWW1.DBF could not "
                  "be copied (the disk may be full)."}));
    EXPECT_TRUE(Session_Ending());
    EXPECT_TRUE(Gui_QuitSeen());
    EXPECT_EQ(StoredUrl(AppDir(), "mine"), "kept");
    TearDown();
    SetUp();
  }
}

// The end of the session: one attempt, and nothing is asked (nor a backup
// that cannot be written told).
TEST_F(ShellUnsaved, TheEndOfTheSessionTriesOnceAndAsksNothing) {
  StartFirstRun("Cy", "pw");
  Shell_AddRecord("mine");
  Shell_SetWwwUrl("typed");
  Os_SetFaultHook(FailWwwWrites);
  Gui_ClearSeen();
  SendMessageA(MainWindow, WM_ENDSESSION, TRUE, 0);
  Os_SetFaultHook(nullptr);
  EXPECT_TRUE(Gui_Seen().empty());
  EXPECT_TRUE(Session_Ending());
  Gui_Pump(20);
  EXPECT_TRUE(Gui_QuitSeen());
  EXPECT_EQ(StoredUrl(AppDir(), "mine"), "<no record>");
}

// A close that reaches the main window while a modal dialog is up (another
// program's WM_CLOSE, the end of the session) shuts the program down
// inside the dialog's loop: the tables are closed there, the dialog's OK
// then runs nothing, and the context stays until the loop has returned.
TEST_F(ShellUnsaved, AShutDownInsideADialogLeavesTheEngineUntilTheLoopEnds) {
  struct DialogCase {
    const char *caption;
    int command;
  };
  const DialogCase cases[] = {{"Keyword / Title", IDM_ADD_RECORD},
                              {"Options", IDM_OPTIONS}};
  for (const DialogCase &c : cases) {
    for (UINT closing : {(UINT)WM_CLOSE, (UINT)WM_ENDSESSION}) {
      SCOPED_TRACE(std::string(c.caption) +
                   (closing == WM_CLOSE ? " close" : " end of session"));
      StartFirstRun("Di", "pw");
      Shell_AddRecord("mine");
      Shell_SetWwwUrl("typed-before");
      Gui_ClearSeen();
      DialogAction action;
      action.caption = c.caption;
      action.before = [closing](HWND) {
        SendMessageA(MainWindow, closing, closing == WM_ENDSESSION, 0);
      };
      Gui_Expect(action);
      Shell_Command(c.command);
      EXPECT_TRUE(Session_Ending());
      EXPECT_NE(Engine.state, nullptr);
      EXPECT_EQ(AccountsTable, nullptr);
      EXPECT_FALSE(Section_IsOpen('V'));
      EXPECT_EQ(CurrentAccount, ACCOUNT_NONE);
      Gui_Pump(20);
      EXPECT_TRUE(Gui_QuitSeen());
      App_ReleaseEngine();
      EXPECT_EQ(Engine.state, nullptr);
      EXPECT_EQ(StoredUrl(AppDir(), "mine"), "typed-before");
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
