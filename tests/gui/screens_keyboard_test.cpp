// The program without a mouse: every command is reached by a menu
// mnemonic or an accelerator, and the mnemonics of each menu are the ones
// of its row below (one each, none twice); the tab order of every dialog
// and page is its row below and reads top to bottom, left to right; and
// after each command the keyboard is where a person types next (the focus
// table). A new menu item, dialog or command is one row in its table.
#include "accounts/session_win.h"
#include "app/commands_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "sections/page_bindings.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"
#include "tests/gui/screens_support.h"
#include "tests/gui/shell_test_helpers.h"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// --- Mnemonics -------------------------------------------------------------

// Each menu of the menu bar, with the mnemonic of each of its items in
// order (separators left out).
const struct {
  const char *menu;
  const char *mnemonics;
} kMenus[] = {
    {"&File", "NODIERLX"},
    {"&Edit", "TCPLUWFSRDEAO"},
    {"&Navigation", "WERCSBONPK"},
    {"E&xtras", "PO"},
    {"&Help", "EAV"},
};

// The mnemonic of a menu text: the letter after a single '&'; 0 for none,
// -1 for more than one.
int Mnemonic(const std::string &text) {
  int found = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (found != 0) return -1;
    found = std::toupper(static_cast<unsigned char>(text[i + 1]));
  }
  return found;
}

std::string MenuItemText(HMENU menu, UINT position) {
  char text[128] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

TEST_F(ScreensTest, EveryMenuHasItsMnemonicsOnceEach) {
  HMENU bar = GetMenu(MainWindow);
  const int menus = GetMenuItemCount(bar);
  ASSERT_EQ(menus, static_cast<int>(sizeof kMenus / sizeof kMenus[0]));
  std::set<int> barKeys;
  for (int m = 0; m < menus; ++m) {
    const std::string title = MenuItemText(bar, static_cast<UINT>(m));
    SCOPED_TRACE(title);
    EXPECT_EQ(title, kMenus[m].menu);
    EXPECT_TRUE(barKeys.insert(Mnemonic(title)).second) << "twice in the bar";
    HMENU popup = GetSubMenu(bar, m);
    ASSERT_NE(popup, nullptr);
    std::string keys;
    std::set<int> seen;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      if (GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) &
          MF_SEPARATOR)
        continue;
      const std::string text = MenuItemText(popup, static_cast<UINT>(i));
      const int key = Mnemonic(text);
      EXPECT_GT(key, 0) << "\"" << text << "\" has no single mnemonic";
      EXPECT_TRUE(seen.insert(key).second) << "\"" << text << "\": twice";
      keys += key > 0 ? static_cast<char>(key) : '?';
    }
    EXPECT_EQ(keys, kMenus[m].mnemonics);
  }
}

// Every command reaches the window from a menu item (and so its mnemonic)
// or its accelerator.
TEST_F(ScreensTest, EveryCommandIsInTheMenu) {
  HMENU bar = GetMenu(MainWindow);
  std::vector<int> commands;
  for (size_t i = 0; i < COMMAND_COUNT; ++i) commands.push_back(COMMANDS[i].id);
  for (const SectionInfo &info : SECTIONS) commands.push_back(info.navCommand);
  for (int id : commands) {
    char text[128] = {};
    EXPECT_GT(GetMenuStringA(bar, static_cast<UINT>(id), text, sizeof text,
                             MF_BYCOMMAND),
              0)
        << "command " << id << " has no menu item";
    EXPECT_GT(Mnemonic(text), 0) << "command " << id;
  }
}

// --- Tab order -------------------------------------------------------------

const struct {
  const char *dialog;
  std::vector<int> tabs;
} kDialogTabs[] = {
    {"Open User Account",
     {IDC_OPEN_USERS, IDC_OPEN_CANCEL, IDC_OPEN_OPEN, IDC_OPEN_MAKE_DEFAULT}},
    {"New User Account",
     {IDC_NEW_USER_NAME, IDC_NEW_PASSWORD, IDC_NEW_VERIFY, IDCANCEL, IDOK}},
    {"Account Password",
     {IDC_PASSWORD_TEXT, IDC_PASSWORD_REMEMBER, IDCANCEL, IDOK}},
    {"Delete User Account",
     {IDC_DELETE_USERS, IDC_DELETE_DONE, IDCANCEL, IDC_DELETE_DELETE}},
    {"Options",
     {IDC_OPTIONS_HIDE_TIPS, IDOK, IDC_OPTIONS_HIDE_PASSWORDS, IDCANCEL,
      IDC_OPTIONS_IDLE_MINUTES, IDC_OPTIONS_CLIPBOARD_SECONDS,
      IDC_OPTIONS_LOCK_ON_MINIMISE, IDC_OPTIONS_MAKE_PRIVATE,
      IDC_OPTIONS_ALLOW_CAPTURE}},
    {"Keyword / Title", {IDC_KEYWORD_TEXT, IDCANCEL, IDOK}},
    {"Find", {IDC_FIND_TEXT, IDC_FIND_GO, IDC_FIND_RESULTS, IDCANCEL}},
    {"Password Generator",
     {IDC_PWGEN_ALL, IDC_PWGEN_LENGTH, IDC_PWGEN_PASSWORD, IDC_PWGEN_COPY,
      IDC_PWGEN_DONE, IDC_PWGEN_GENERATE}},
    {"Help", {IDC_HELP_TOPICS, IDOK, IDC_HELP_TEXT}},
    {"About Quorvane", {IDC_ABOUT_WEB, IDOK}},
    {"Unlock Quorvane", {IDC_UNLOCK_PASSWORD, IDCANCEL, IDOK}},
    {"Password Report",
     {IDC_REPORT_BREACH_PATH, IDC_REPORT_CHOOSE_FILE, IDC_REPORT_CHOOSE_FOLDER,
      IDC_REPORT_NO_BREACH, IDC_REPORT_LIST, IDC_REPORT_DETAILS, IDOK,
      IDCANCEL}},
    {"Import Preview", {IDC_IMPORT_DETAILS, IDOK, IDCANCEL}},
    {"Export to CSV", {IDC_EXPORT_PASSWORD, IDOK, IDCANCEL}},
    {"Restore Backup",
     // No backup yet: Restore is greyed, out of the order.
     {IDC_RESTORE_COPIES, IDC_RESTORE_DETAILS, IDCANCEL}},
};

const struct {
  SectionCode page;
  std::vector<int> tabs;
} kPageTabs[] = {
    {'V', {1026, 1027, 1028, 1032}},
    {'W', {1033, 1034, 1035, 1037, 1038, 1039, 1040, 1041, 1042, 1043}},
    {'X', {1045, 1046, 1047, 1048, 1049, 1050, 1051}},
    {'Y', {1014, 1015, 1016, 1022, 1020}},
    {'Z', {1052, 1053, 1054, 1055, 1056}},
    {'[', {1065, 1068, 1067, 1060, 1064, 1062, 1066, 1069, 1070}},
    {'\\', {1057, 1058, 1059}},
    {']', {1101}},
    {'^', {1102, 1108, 1103, 1104, 1105, 1106, 1107, 1109, 1111, 1101}},
};

// Reading order, tab stop by tab stop: the next one stands on the same
// line further right (their heights overlap), or lower down.
void CheckReadsInOrder(HWND window, const std::vector<int> &tabs) {
  for (size_t i = 1; i < tabs.size(); ++i) {
    const RECT a = Screens_RectIn(GetDlgItem(window, tabs[i - 1]), window);
    const RECT b = Screens_RectIn(GetDlgItem(window, tabs[i]), window);
    const bool sameLine = b.top < a.bottom && a.top < b.bottom;
    if (sameLine)
      EXPECT_GT(b.left, a.left) << tabs[i] << " is left of " << tabs[i - 1];
    else
      EXPECT_GE(b.top, a.bottom) << tabs[i] << " is above " << tabs[i - 1];
  }
}

TEST_F(ScreensTest, DialogsTabInReadingOrder) {
  for (const auto &row : kDialogTabs) {
    const ScreensDialog *dialog = Screens_Dialog(row.dialog);
    ASSERT_NE(dialog, nullptr);
    const std::vector<int> want = row.tabs;
    Screens_WithDialog(*dialog, [&](HWND window) {
      SCOPED_TRACE(row.dialog);
      EXPECT_EQ(Screens_Ids(Screens_TabOrder(window)), Screens_Ids(want));
      CheckReadsInOrder(window, want);
    });
  }
  // Every dialog has its row.
  EXPECT_EQ(Screens_Dialogs().size(),
            sizeof kDialogTabs / sizeof kDialogTabs[0]);
}

TEST_F(ScreensTest, PagesTabInReadingOrder) {
  ASSERT_EQ(sizeof kPageTabs / sizeof kPageTabs[0],
            static_cast<size_t>(SECTION_COUNT));
  for (const auto &row : kPageTabs) {
    SCOPED_TRACE(std::string("page ") + static_cast<char>(row.page));
    HWND page = Page_Window(row.page);
    EXPECT_EQ(Screens_Ids(Screens_TabOrder(page)), Screens_Ids(row.tabs));
    CheckReadsInOrder(page, row.tabs);
  }
}

// --- Focus after each command ----------------------------------------------

// Where the test puts the focus before the command.
enum Start { FROM_FIELD, FROM_LIST };

struct FocusRow {
  const char *command;
  Start start;
  void (*run)();
  const char *dialog;    // a dialog the command opens (closed again), or null
  const char *inDialog;  // what has the focus while it is up
  const char *after;     // what has the focus afterwards
};

void Run(int id) { SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
void Press(UINT key, bool control = false) {
  HWND focus = GetFocus();
  Gui_PressKey(focus != nullptr ? focus : MainWindow, key, control);
}

const FocusRow kFocus[] = {
    // The page shown: the first field of the section switched to.
    {"F3", FROM_FIELD, [] { Press(VK_F3); }, nullptr, nullptr, "page W 1033"},
    {"toolbar button X", FROM_FIELD, [] { Shell_ClickButton('X'); }, nullptr,
     nullptr, "page X 1045"},
    {"Navigation, WWW", FROM_LIST, [] { Run(IDM_NAV_WWW); }, nullptr, nullptr,
     "page V 1026"},
    // A new record: the keyword asked for, then its first field.
    {"Add Record", FROM_FIELD,
     [] {
       Gui_Expect(
           {"Keyword / Title", {{IDC_KEYWORD_TEXT, "Second"}}, {}, {}, IDOK});
       Run(IDM_ADD_RECORD);
     },
     nullptr, nullptr, "page V 1026"},
    // Editing goes on where the person is in the page, or starts at its
    // first field.
    {"Edit Record in the page", FROM_FIELD, [] { Run(IDM_EDIT_RECORD); },
     nullptr, nullptr, "page V 1027"},
    {"Edit Record from the list", FROM_LIST, [] { Run(IDM_EDIT_RECORD); },
     nullptr, nullptr, "page V 1026"},
    {"Delete Record, No", FROM_FIELD,
     [] {
       Gui_ExpectMessage("Delete Record", IDNO);
       Run(IDM_DELETE_RECORD);
     },
     nullptr, nullptr, "page V 1026"},
    // The clipboard commands leave the focus where it is.
    {"Copy User Name", FROM_FIELD, [] { Press('B', true); }, nullptr, nullptr,
     "page V 1027"},
    // The keyword list, and Tab from it into the page and back to its end.
    {"Keyword List", FROM_FIELD, [] { Press('K', true); }, nullptr, nullptr,
     "keyword list"},
    {"Tab on the keyword list", FROM_LIST, [] { Press(VK_TAB); }, nullptr,
     nullptr, "page V 1026"},
    // Each dialog opens on the control a person uses first, and the focus
    // comes back where it was when it closes.
    {"Open User Account", FROM_FIELD, nullptr, "Open User Account",
     "dialog 1005", "page V 1027"},
    {"New User Account", FROM_FIELD, nullptr, "New User Account", "dialog 1008",
     "page V 1027"},
    {"Delete User Account", FROM_FIELD, nullptr, "Delete User Account",
     "dialog 1071", "page V 1027"},
    {"Options", FROM_FIELD, nullptr, "Options", "dialog 1092", "page V 1027"},
    {"Find", FROM_FIELD, nullptr, "Find", "dialog 1194", "page V 1027"},
    {"Password Generator", FROM_FIELD, nullptr, "Password Generator",
     "dialog 1080", "page V 1027"},
    {"Help", FROM_FIELD, nullptr, "Help", "dialog 1076", "page V 1027"},
    {"About", FROM_FIELD, nullptr, "About Quorvane", "dialog 1", "page V 1027"},
    {"Password Report", FROM_FIELD, nullptr, "Password Report", "dialog 1356",
     "page V 1027"},
    {"Export to CSV", FROM_FIELD, nullptr, "Export to CSV", "dialog 1311",
     "page V 1027"},
    // With no backup to choose, Cancel is what is left to press.
    {"Restore Backup", FROM_FIELD, nullptr, "Restore Backup", "dialog 2",
     "page V 1027"},
    // Add Record reads the record again after its dialog, also after
    // Cancel: its first field.
    {"Add Record, Cancel", FROM_LIST, nullptr, "Keyword / Title", "dialog 1031",
     "page V 1026"},
    // A message box: back where it was.
    {"Operating System Version", FROM_FIELD,
     [] {
       Gui_ExpectMessage("OS Info");
       Run(IDM_OS_VERSION);
     },
     nullptr, nullptr, "page V 1027"},
    // Locked, nothing of the account is shown: the window has the keys.
    {"Lock", FROM_FIELD, [] { Press('L', true); }, nullptr, nullptr,
     "main window"},
};

void PutFocus(Start start) {
  Gui_Pump(20);
  if (start == FROM_LIST)
    SetFocus(KeywordList);
  else
    SetFocus(GetDlgItem(Page_Window(SECTION_WWW), 1027));
  Gui_Pump(20);
}

TEST_F(ScreensTest, FocusLandsWhereAPersonTypesNext) {
  for (const FocusRow &row : kFocus) {
    SCOPED_TRACE(row.command);
    if (CurrentSection != SECTION_WWW) {
      ASSERT_TRUE(Session_ShowSection('V'));
    }
    PutFocus(row.start);
    if (row.dialog != nullptr) {
      const ScreensDialog *dialog = Screens_Dialog(row.dialog);
      ASSERT_NE(dialog, nullptr);
      std::string inside;
      Screens_WithDialog(*dialog, [&](HWND) { inside = Screens_FocusName(); });
      EXPECT_EQ(inside, row.inDialog);
    } else {
      row.run();
    }
    Gui_Pump(50);
    EXPECT_EQ(Screens_FocusName(), row.after);
    EXPECT_EQ(Gui_PendingActions(), 0u);
  }
}

}  // namespace
