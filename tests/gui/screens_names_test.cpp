// What a screen reader is told of every control, through the accessibility
// interface itself (AccessibleObjectFromWindow, IAccessible::get_accName):
// each control of each dialog, page and the main window is listed with the
// name it gets. A static text, a group box and a button are named by
// their own text; an edit, a list or a combo box by the label right before
// it, or by the name the program gives it where there is none (tables
// below); a masked field never gives its text away. A control that the
// tables do not know fails the test: a new one is one row.
#include "accounts/session_win.h"
#include "app/main_window_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"
#include "tests/gui/screens_support.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct NameRow {
  int id;
  const char *name;
  bool masked;  // ES_PASSWORD: its text is never given
};

struct WindowNames {
  const char *window;  // a dialog's caption, or "page V"
  std::vector<NameRow> rows;
};

const bool MASKED = true;

// The dialogs' controls that carry no text of their own.
const WindowNames kDialogNames[] = {
    {"Open User Account", {{IDC_OPEN_USERS, "Users", false}}},
    {"New User Account",
     {{IDC_NEW_USER_NAME, "User Name", false},
      {IDC_NEW_PASSWORD, "Password               (Maximum of 50 characters)",
       MASKED},
      {IDC_NEW_VERIFY, "Verify Password     (Enter the same password)",
       MASKED}}},
    {"Account Password",
     {{IDC_PASSWORD_TEXT, "Enter account password", MASKED}}},
    {"Delete User Account", {{IDC_DELETE_USERS, "Users", false}}},
    {"Options",
     {{IDC_OPTIONS_IDLE_MINUTES, "Lock after idle minutes (0 = never):", false},
      {IDC_OPTIONS_CLIPBOARD_SECONDS,
       "Clear the clipboard after seconds:", false}}},
    {"Keyword / Title", {{IDC_KEYWORD_TEXT, "Keyword/Title:", false}}},
    {"Find",
     {{IDC_FIND_TEXT, "Find what:", false},
      {IDC_FIND_RESULTS, "Records found", false}}},
    {"Password Generator",
     {{IDC_PWGEN_LENGTH, "Desired Length", false},
      {IDC_PWGEN_PASSWORD, "Password", false}}},
    {"Help",
     {{IDC_HELP_TOPICS, "Help topic", false},
      {IDC_HELP_TEXT, "Help text", false}}},
    {"About Quorvane", {}},
    {"Unlock Quorvane",
     {{IDC_UNLOCK_PASSWORD, "Enter the password of Ann to unlock.", MASKED}}},
    {"Password Report",
     {{IDC_REPORT_BREACH_PATH,
       "Breach list (a Pwned Passwords file ordered by hash, or a folder of "
       "its range files):",
       false},
      {IDC_REPORT_LIST, "Passwords and PINs", false},
      {IDC_REPORT_DETAILS, "Findings of the selected record:", false}}},
    {"Import Preview",
     {{IDC_IMPORT_DETAILS,
       "What the import finds (nothing is written before Import):", false}}},
    {"Export to CSV",
     {{IDC_EXPORT_PASSWORD, "Type the account's password to go on:", MASKED}}},
    {"Restore Backup",
     {{IDC_RESTORE_COPIES, "Backups", false},
      {IDC_RESTORE_DETAILS, "Records in the backup chosen:", false}}},
};

// The pages' fields, named by their labels; the password fields masked
// (the account hides passwords in this test).
const WindowNames kPageNames[] = {
    {"page V",
     {{1026, "Website URL", false},
      {1027, "User ID", false},
      {1028, "Password", MASKED},
      {1032, "Notes", false}}},
    {"page W",
     {{1033, "Name of Internet Service Provider", false},
      {1034, "Provider Website URL", false},
      {1035, "User ID", false},
      {1037, "Password", MASKED},
      {1038, "Dial-In Access Number", false},
      {1039, "Primary DNS", false},
      {1040, "Secondary DNS", false},
      {1041, "Gateway", false},
      {1042, "Static IP Address", false},
      {1043, "Notes", false}}},
    {"page X",
     {{1045, "Card Type ( VISA, MC, AMEX, etc. )", false},
      {1046, "Card Number", false},
      {1047, "Card Expiration Date", false},
      {1048, "PIN", false},
      {1049, "If lost or stolen call", false},
      {1050, "Bank ( Credit Card issued by... ) ", false},
      {1051, "Notes", false}}},
    {"page Y",
     {{1014, "Product", false},
      {1015, "Manufacturer", false},
      {1016, "Website URL", false},
      {1022, "CD-Key or Registration Code", false},
      {1020, "Notes", false}}},
    {"page Z",
     {{1052, "Product", false},
      {1053, "Manufacturer", false},
      {1054, "Serial number", false},
      {1055, "Website URL", false},
      {1056, "Notes", false}}},
    {"page [",
     {{1065, "Bank Name", false},
      {1068, "Phone", false},
      {1067, "Website URL", false},
      {1060, "User ID", false},
      {1064, "Password", MASKED},
      {1062, "Checking Account #", false},
      {1066, "Savings Account #", false},
      {1069, "PIN", false},
      {1070, "Notes", false}}},
    {"page \\",
     {{1057, "Lock Location", false},
      {1058, "Combination", false},
      {1059, "Notes", false}}},
    {"page ]", {{1101, "Note", false}}},
    {"page ^",
     {{1102, "Last Name", false},
      {1108, "First", false},
      {1103, "Work Phone", false},
      {1104, "Home Phone", false},
      {1105, "Cell Phone or Pager", false},
      {1106, "Fax", false},
      {1107, "Email", false},
      {1109, "Personal Website URL", false},
      {1111, "Other", false},
      {1101, "Notes", false}}},
};

// The main window's own controls.
const WindowNames kMainNames = {
    "main window",
    {{0, "Keyword", false}, {1, "Toolbar", false}, {10, "Ready", false}}};

std::string WithoutMnemonic(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A control named by its own text: a static, a group box, a button.
bool NamedByItsText(HWND control) {
  const std::string kind = Screens_Class(control);
  return kind == "Static" || kind == "Button";
}

const WindowNames *NamesOf(const WindowNames *table, size_t count,
                           const std::string &window) {
  for (size_t i = 0; i < count; ++i)
    if (window == table[i].window) return &table[i];
  return nullptr;
}

// Lists every child of window with its name and checks it against rows.
// The main window's pages are windows of their own (checked apart).
void CheckNames(HWND window, const WindowNames &names) {
  SCOPED_TRACE(names.window);
  std::printf("%s:\n", names.window);
  std::vector<bool> used(names.rows.size(), false);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string kind = Screens_Class(child);
    if (kind == "#32770") continue;
    // A line with no text (a wait or a state not shown yet) says nothing.
    if (kind == "Static" && Gui_WindowText(child).empty()) continue;
    const int id = GetDlgCtrlID(child);
    const ScreensAccessible said = Screens_Accessible(child);
    std::printf("  %5d %-18s \"%s\"\n", id, kind.c_str(), said.name.c_str());
    const std::string where = std::to_string(id) + " " + kind;
    EXPECT_TRUE(said.found) << where << ": no accessible object";
    EXPECT_TRUE(said.named && !said.name.empty()) << where << " has no name";
    size_t row = names.rows.size();
    for (size_t i = 0; i < names.rows.size(); ++i)
      if (names.rows[i].id == id && !used[i]) row = i;
    if (row == names.rows.size()) {
      EXPECT_TRUE(NamedByItsText(child))
          << where << ": no row in the table for this control";
      EXPECT_EQ(said.name, WithoutMnemonic(Gui_WindowText(child))) << where;
      continue;
    }
    used[row] = true;
    const NameRow &want = names.rows[row];
    EXPECT_EQ(said.name, want.name) << where;
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if (!want.masked) continue;
    // A masked field keeps ES_PASSWORD, and its text is not given even
    // when it holds one.
    EXPECT_NE(style & ES_PASSWORD, 0) << where << " is not masked";
    const std::string secret = "hunter2";
    const std::string before = Gui_WindowText(child);
    SetWindowTextA(child, secret.c_str());
    const ScreensAccessible again = Screens_Accessible(child);
    EXPECT_FALSE(again.valueRead && again.value == secret)
        << where << " gives its text away";
    SetWindowTextA(child, before.c_str());
  }
  for (size_t i = 0; i < names.rows.size(); ++i)
    EXPECT_TRUE(used[i]) << "no control " << names.rows[i].id;
}

}  // namespace

TEST_F(ScreensTest, EveryDialogControlHasAName) {
  for (const ScreensDialog &dialog : Screens_Dialogs()) {
    const WindowNames *names =
        NamesOf(kDialogNames, sizeof kDialogNames / sizeof kDialogNames[0],
                dialog.caption);
    ASSERT_NE(names, nullptr) << "no names for \"" << dialog.caption << "\"";
    Screens_WithDialog(dialog,
                       [names](HWND window) { CheckNames(window, *names); });
  }
}

// With "Hide Passwords from view" on, every page is shown in turn.
TEST_F(ScreensTest, EveryPageFieldIsNamedByItsLabel) {
  HidePasswords = 1;
  for (const SectionInfo &info : SECTIONS) {
    ASSERT_TRUE(Session_ShowSection(info.code));
    const std::string window =
        std::string("page ") + static_cast<char>(info.code);
    const WindowNames *names =
        NamesOf(kPageNames, sizeof kPageNames / sizeof kPageNames[0], window);
    ASSERT_NE(names, nullptr) << "no names for " << window;
    CheckNames(Page_Window(info.code), *names);
  }
}

// The keyword list has no label and the toolbar no text: the program names
// them, and each toolbar button by its tip, also while tips are hidden.
TEST_F(ScreensTest, TheMainWindowsControlsAndToolbarButtonsHaveNames) {
  CheckNames(MainWindow, kMainNames);
  HideTips = 1;
  const int count =
      static_cast<int>(SendMessageA(Toolbar, TB_BUTTONCOUNT, 0, 0));
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    TBBUTTON button = {};
    ASSERT_TRUE(SendMessageA(Toolbar, TB_GETBUTTON, i,
                             reinterpret_cast<LPARAM>(&button)));
    if (button.fsStyle & TBSTYLE_SEP) continue;
    const char *tip = Main_TooltipFor(static_cast<UINT_PTR>(button.idCommand));
    ASSERT_NE(tip, nullptr) << "button " << button.idCommand;
    const ScreensAccessible said = Screens_Accessible(Toolbar, i + 1);
    std::printf("  toolbar button %2d \"%s\"\n", i + 1, said.name.c_str());
    EXPECT_EQ(said.name, tip) << "button " << i + 1;
  }
}

// The status bar's text is what a screen reader says of it: the lock and
// the clipboard countdown are told there.
TEST_F(ScreensTest, TheStatusBarIsNamedByItsText) {
  SendMessageA(StatusBar, SB_SETTEXTA, 0,
               reinterpret_cast<LPARAM>("Clipboard clears in 9 s"));
  EXPECT_EQ(Screens_Accessible(StatusBar).name, "Clipboard clears in 9 s");
  SendMessageA(StatusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Ready"));
}
