// Menu and toolbar states with and without an active section, and the
// Navigation check mark and pressed toolbar button after each kind of
// section switch.
#include "app/commands_win.h"
#include "base/app_state.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "tests/gui/shell_test_helpers.h"

#include <vector>

namespace {

const int kSectionMenuItems[] = {40061, 40062, 40063, 40064, 40065, 40066,
                                 40067, 40080, 40081, 40057, 40058, 40059,
                                 40060, 40006, 40007, 40068, 40017, 40074};
const int kAlwaysMenuItems[] = {40026, 40016, 40071, 40001, 40073,
                                40079, 40069, 40070, 40072};
const int kSectionButtons[] = {81, 82, 83, 84, 85, 86, 87,
                               88, 89, 90, 91, 92, 93, 94};
const int kNavigationItems[] = {40061, 40062, 40063, 40064, 40065,
                                40066, 40067, 40080, 40081};

void ExpectSectionCommands(bool enabled) {
  for (int id : kSectionMenuItems)
    EXPECT_EQ(Gui_MenuEnabled(id), enabled) << "menu item " << id;
  for (int id : kSectionButtons)
    EXPECT_EQ(Gui_ButtonEnabled(id), enabled) << "button " << id;
  for (int id : kAlwaysMenuItems)
    EXPECT_TRUE(Gui_MenuEnabled(id)) << "menu item " << id;
  EXPECT_TRUE(Gui_ButtonEnabled(80));
}

// Exactly the target's Navigation item is checked and its button pressed.
void ExpectMarkedSection(SectionCode code) {
  EXPECT_EQ(CurrentSection, code);
  for (int id : kNavigationItems)
    EXPECT_EQ(Gui_MenuChecked(id), Section_FromNavCommand(id) == code)
        << "Navigation item " << id;
  for (int b = 86; b <= 94; ++b)
    EXPECT_EQ(Gui_ButtonPressed(b), b == code) << "button " << b;
}

class ShellMenu : public GuiTest {};

TEST_F(ShellMenu, WithoutASectionOnlyFileExtrasHelpAndOpenWork) {
  CurrentSection = SECTION_NONE;
  ExpectSectionCommands(false);
  // F2 is greyed with its menu item: the key does nothing.
  Gui_PressKey(MainWindow, VK_F2);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_FALSE(Gui_MenuChecked(40061));
  EXPECT_FALSE(Gui_ButtonPressed(86));
  // A Navigation command that arrives all the same switches nothing.
  Shell_Command(40062);
  EXPECT_EQ(CurrentSection, SECTION_NONE);
  EXPECT_FALSE(Gui_MenuChecked(40062));
}

TEST_F(ShellMenu, AnOpenSectionEnablesEverySectionCommand) {
  StartFirstRun("Alice", "secret");
  ASSERT_EQ(CurrentAccount, 1);
  ExpectSectionCommands(true);
  ExpectMarkedSection('V');
  EXPECT_EQ(Gui_WindowText(MainWindow), "Quorvane User: Alice");
}

struct SwitchCase {
  const char *how;
  int menuCommand;  // sent as a menu command
  UINT key;         // pressed as an accelerator key
  int button;       // clicked on the toolbar
  SectionCode target;
};

class ShellSwitch : public GuiTest,
                    public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ShellSwitch, MovesTheCheckMarkAndThePressedButton) {
  const SwitchCase &c = GetParam();
  StartFirstRun("Bob", "pw");
  ASSERT_EQ(CurrentSection, 'V');
  // Start from the e-mail section unless the case is the section shown.
  if (c.target != 'V') {
    Shell_Command(40062);
    ExpectMarkedSection('W');
  }
  Shell_AddRecord("first of " + std::string(c.how));
  if (c.menuCommand != 0) Shell_Command(c.menuCommand);
  if (c.key != 0) Gui_PressKey(Shell_Page(CurrentSection), c.key);
  if (c.button != 0) Shell_ClickButton(c.button);
  ExpectMarkedSection(c.target);
  ExpectSectionCommands(true);
  EXPECT_TRUE(IsWindowVisible(Shell_Page(c.target)));
  for (int b = 86; b <= 94; ++b)
    if (b != c.target) {
      EXPECT_FALSE(IsWindowVisible(Shell_Page(b))) << "page " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ShellSwitch,
    ::testing::Values(SwitchCase{"menu", 40063, 0, 0, 'X'},
                      SwitchCase{"accelerator", 0, VK_F5, 0, 'Y'},
                      SwitchCase{"toolbar", 0, 0, 94, '^'},
                      SwitchCase{"shown by menu", 40061, 0, 0, 'V'},
                      SwitchCase{"shown by toolbar", 0, 0, 86, 'V'}),
    [](const ::testing::TestParamInfo<SwitchCase> &param) {
      std::string name = param.param.how;
      for (char &ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(ShellMenu, SwitchingToTheShownSectionShowsItsFirstRecordAgain) {
  StartFirstRun("Carol", "pw");
  Shell_AddRecord("alpha");
  Shell_AddRecord("beta");
  EXPECT_EQ(Shell_SelectedKeyword(), "beta");
  Shell_ClickButton(86);
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_EQ(Shell_SelectedKeyword(), "alpha");
  EXPECT_TRUE(Gui_ButtonPressed(86));
}

TEST_F(ShellMenu, EditRecordMakesThePageWritableAndASwitchSavesIt) {
  StartFirstRun("Dave", "pw");
  Shell_AddRecord("bank site");
  HWND url = GetDlgItem(Shell_Page('V'), IDC_WWW_URL);
  Shell_Command(40068);  // Edit Record
  EXPECT_EQ(GetWindowLongA(url, GWL_STYLE) & ES_READONLY, 0);
  Shell_SetWwwUrl("https://bank.example");
  Shell_Command(40062);  // to e-mail: the WWW page is saved first
  Shell_Command(40061);  // and back
  EXPECT_EQ(Shell_WwwUrl(), "https://bank.example");
  EXPECT_NE(GetWindowLongA(url, GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(ShellMenu, CutMovesSelectedTextOfAnEditableField) {
  StartFirstRun("Erin", "pw");
  Shell_AddRecord("mail");
  Shell_Command(40068);
  HWND url = GetDlgItem(Shell_Page('V'), IDC_WWW_URL);
  Shell_SetWwwUrl("cut-me");
  SetFocus(url);
  SendMessageA(url, EM_SETSEL, 0, -1);
  Shell_Command(40057);
  EXPECT_EQ(Shell_WwwUrl(), "");
  SendMessageA(url, EM_SETSEL, 0, -1);
  Shell_Command(40059);  // Paste brings it back
  EXPECT_EQ(Shell_WwwUrl(), "cut-me");
}

}  // namespace

namespace {

// The URL stored in the current record of the open WWW table.
std::string StoredWwwUrl() {
  FIELD4 *url = Section_Field('V', 1);  // KEYWORD, URL, ...
  if (url == nullptr) return "<not open>";
  std::string text = f4str(url);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ShellCommands : public GuiTest {};

TEST_F(ShellCommands, DeleteRecordAnsweredNoKeepsTheRecordAndDropsTheEdit) {
  StartFirstRun("Lee", "pw");
  Shell_AddRecord("keep me");
  Shell_SetWwwUrl("stored");
  Shell_Command(IDM_NAV_WWW);  // saved, and shown again read-only
  Shell_Command(IDM_EDIT_RECORD);
  Shell_SetWwwUrl("not yet saved");
  Gui_ExpectMessage("Delete Record", IDNO);
  Shell_Command(IDM_DELETE_RECORD);
  ASSERT_EQ(Gui_MessageTexts().size(), 1u);
  EXPECT_EQ(Gui_MessageTexts()[0],
            "Are you sure you want to delete this record?");
  EXPECT_EQ(Shell_SelectedKeyword(), "keep me");
  EXPECT_EQ(Shell_WwwUrl(), "stored");
  EXPECT_EQ(StoredWwwUrl(), "stored");
}

TEST_F(ShellCommands, NewUserAccountDoesNotSaveThePageFirst) {
  StartFirstRun("May", "pw");
  Shell_AddRecord("site");
  Shell_SetWwwUrl("typed");
  DialogAction cancel;
  cancel.caption = "New User Account";
  cancel.button = IDCANCEL;
  Gui_Expect(cancel);
  Shell_Command(IDM_NEW_ACCOUNT);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(StoredWwwUrl(), "");
  EXPECT_EQ(Shell_WwwUrl(), "typed");  // still on the page, still editable
  // Open User Account does save it first.
  DialogAction close;
  close.caption = "Open User Account";
  close.button = 1004;  // Cancel
  Gui_Expect(close);
  Shell_Command(IDM_OPEN_ACCOUNT);
  EXPECT_EQ(StoredWwwUrl(), "typed");
}

TEST_F(ShellCommands, TabMovesBetweenTheFieldsOfThePage) {
  StartFirstRun("Ned", "pw");
  Shell_AddRecord("tabs");
  HWND page = Shell_Page('V');
  HWND url = GetDlgItem(page, IDC_WWW_URL);
  SetFocus(url);
  Gui_PressKey(url, VK_TAB);
  HWND focus = GetFocus();
  EXPECT_NE(focus, url);
  EXPECT_EQ(GetParent(focus), page);
  EXPECT_EQ(GetDlgCtrlID(focus), IDC_WWW_USER_ID);
}

// A WWW table that is there but cannot be opened is reported and left as
// it is: its page stays blank and read-only with the record commands
// greyed, and navigation takes the person to the account's other sections.
TEST_F(ShellCommands, ADamagedWwwTableLeavesTheOtherSectionsUsable) {
  StartFirstRun("Oz", "pw");
  Shell_Command(IDM_NAV_MAIL);
  ASSERT_EQ(CurrentSection, 'W');
  const std::string dbf = AppDir() + "1\\WWW1.DBF";
  const std::string garbage(600, '\x7F');
  HANDLE file = CreateFileA(dbf.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, garbage.data(), (DWORD)garbage.size(), &written, nullptr);
  CloseHandle(file);
  Gui_ExpectMessage("Section Table");
  Gui_PressKey(GetDlgItem(Shell_Page('W'), IDC_MAIL_PROVIDER), VK_F2);
  ASSERT_EQ(Gui_MessageTexts().size(), 1u);
  EXPECT_EQ(Gui_MessageTexts()[0],
            "The table of the WWW logins section (WWW1.DBF) could not be "
            "opened. It has been left as it is, and the section cannot be "
            "shown or changed until its table opens.");
  EXPECT_FALSE(Session_Ending());
  EXPECT_FALSE(Gui_QuitSeen());
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_TRUE(Gui_ButtonPressed(86));
  for (int id : {IDM_ADD_RECORD, IDM_DELETE_RECORD, IDM_EDIT_RECORD,
                 IDM_COMPACT_SECTION, IDM_CUT, IDM_PASTE, IDM_CLEAR})
    EXPECT_FALSE(Gui_MenuEnabled(id)) << id;
  for (int id : {IDT_NEW_RECORD, IDT_DELETE_RECORD, IDT_CUT, IDT_PASTE})
    EXPECT_FALSE(Gui_ButtonEnabled(id)) << id;
  EXPECT_TRUE(Gui_MenuEnabled(IDM_NAV_MAIL));
  EXPECT_TRUE(Gui_ButtonEnabled(87));
  // Edit Record (its shortcut still reaches the dispatcher) leaves the page
  // read-only.
  Shell_Command(IDM_EDIT_RECORD);
  HWND url = GetDlgItem(Shell_Page('V'), IDC_WWW_URL);
  EXPECT_NE(GetWindowLongA(url, GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(Shell_WwwUrl(), "");
  // Another section works as before, with its record commands.
  Shell_Command(IDM_NAV_MAIL);
  EXPECT_EQ(CurrentSection, 'W');
  EXPECT_TRUE(Section_IsOpen('W'));
  EXPECT_TRUE(Gui_MenuEnabled(IDM_ADD_RECORD));
  EXPECT_TRUE(Gui_ButtonEnabled(IDT_NEW_RECORD));
  // Its backup at the close is no good backup, and says so.
  Gui_ExpectMessage("Backup");
  Shell_Command(IDM_EXIT);
  EXPECT_EQ(Gui_MessageTexts().back(),
            "The backup of Oz could not be written: the copy of WWW1.DBF does "
            "not open.");
  // The damaged file is as it was.
  file = CreateFileA(dbf.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string back(1000, '\0');
  DWORD read = 0;
  ReadFile(file, &back[0], (DWORD)back.size(), &read, nullptr);
  CloseHandle(file);
  back.resize(read);
  EXPECT_EQ(back, garbage);
}

}  // namespace
