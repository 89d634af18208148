// The Help dialog over a fixture help table and over the help table the
// build makes, run from its template on the real main window.
#include "extras/help_dialog_win.h"

#include "base/app_state.h"
#include "resources/resource.h"
#include "storage/engine.h"
#include "tests/gui/extras_gui_support.h"
#include "tests/gui/gui_support.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const char kCaption[] = "Help";

// Removes the blanks that pad a topic to its field width. A text of blanks alone has no last
// non-blank position and gives an empty string.
std::string Trimmed(std::string text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ComboItem(HWND dialog, int index) {
  // Room for the 39 characters of a TOPIC value and the terminator; CB_GETLBTEXT takes no buffer
  // size, so a wider field needs a larger array.
  char text[64] = {};
  SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETLBTEXT, index,
                      reinterpret_cast<LPARAM>(text));
  return text;
}

int ComboCount(HWND dialog) {
  return static_cast<int>(
      SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETCOUNT, 0, 0));
}

// Chooses item index as the user would: the selection changes and the list
// tells its dialog.
void ChooseTopic(HWND dialog, int index) {
  HWND combo = GetDlgItem(dialog, IDC_HELP_TOPICS);
  // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the notification has to follow by hand or
  // the dialog would not learn of the new choice.
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HELP_TOPICS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

// Supplies the dialog with either a small table written by the test or the one from the build.
// Either must be in place before the dialog runs, as the dialog looks for it in the program
// directory.
class HelpDialogTest : public GuiTest {
 protected:
  // Quorhelp.dbf in the program directory, holding records in this order.
  void MakeHelpTable(
      const std::vector<std::pair<std::string, std::string>> &records) {
    // The entry with the null name ends the list. TOPIC is a fixed 39 characters, which is why
    // topics come back padded with blanks, and HELP_TEXT is a memo.
    const FIELD4INFO fields[] = {{"TOPIC", 'C', 39, 0, 0},
                                 {"HELP_TEXT", 'M', 10, 0, 0},
                                 {nullptr, 0, 0, 0, 0}};
    // With safety off, d4create may replace a table that already exists. The former setting is put
    // back before the result is checked, so a failed creation does not leave it changed.
    int safety = Engine.safety;
    Engine.safety = 0;
    DATA4 *table =
        d4create(&Engine, AppFile("Quorhelp").c_str(), fields, nullptr);
    Engine.safety = safety;
    ASSERT_NE(table, nullptr);
    for (const auto &record : records) {
      // The appended blank record becomes the current one, and the two assignments below write to
      // the current record; the append therefore comes first.
      ASSERT_EQ(d4appendBlank(table), r4success);
      f4assign(d4field(table, "TOPIC"), record.first.c_str());
      f4memoAssign(d4field(table, "HELP_TEXT"), record.second.c_str());
    }
    // The table must be closed before the dialog runs, so that the dialog opens it from the file
    // itself.
    ASSERT_EQ(d4close(table), r4success);
  }

  // Copies the help table the build made (beside the test program) into
  // the program directory.
  void InstallBuiltHelpTable() {
    // The two files belong together: the .DBF holds the records and the .FPT the memo texts they
    // point to. FALSE lets the copy replace a file already there.
    for (const char *name : {"QUORHELP.DBF", "QUORHELP.FPT"}) {
      std::string from = Gui_ProgramFolder() + name;
      ASSERT_TRUE(CopyFileA(from.c_str(), AppFile(name).c_str(), FALSE))
          << from;
    }
  }
};

}  // namespace

TEST_F(HelpDialogTest, ControlsAndTheSortedTopicList) {
  MakeHelpTable({{"Passwords", "How passwords are kept."},
                 {"accounts", "What an account is.\r\nA second line."},
                 {"Backup", "Copy the folder."}});
  bool seen = false;
  DialogAction action;
  action.caption = kCaption;
  action.button = IDOK;
  action.before = [&](HWND dialog) {
    seen = true;
    EXPECT_TRUE(HelpDialog_TableIsOpen());
    Extras_ExpectFrame(dialog, kCaption, 272, 146);
    DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    EXPECT_EQ(style & 0xC80040u, 0xC80040u);
    // A drop-down list's text is its selected item, padded as stored.
    const std::string first = "accounts" + std::string(31, ' ');
    // The topic has 8 letters and 31 blanks, filling the 39 of the field. The combo box passes
    // false for its height: the template's 121 units include the dropped list, while the closed
    // window is only as tall as its selection field.
    Extras_ExpectControls(
        dialog, {{IDOK, "Button", "Done", BS_DEFPUSHBUTTON, {215, 7, 50, 14}},
                 {IDC_HELP_TEXT,
                  "Edit",
                  "What an account is.\r\nA second line.",
                  ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                  {7, 31, 258, 102}},
                 {IDC_HELP_TOPICS,
                  "ComboBox",
                  first.c_str(),
                  CBS_DROPDOWNLIST | CBS_SORT,
                  {7, 7, 187, 121},
                  false}});
    EXPECT_EQ(Extras_Style(dialog, IDC_HELP_TEXT) & WS_VSCROLL, 0u);
    // Stored as Passwords, accounts, Backup; listed without regard to case.
    ASSERT_EQ(ComboCount(dialog), 3);
    // Plain byte order would put "Backup" first, since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(Trimmed(ComboItem(dialog, 0)), "accounts");
    EXPECT_EQ(Trimmed(ComboItem(dialog, 1)), "Backup");
    EXPECT_EQ(Trimmed(ComboItem(dialog, 2)), "Passwords");
    // The first topic is already selected on opening, and the control list above has found its
    // text in the box.
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_HELP_TOPICS, CB_GETCURSEL, 0, 0),
              0);
    // Sorted position 2 is the first stored record and position 1 the third, so a dialog that used
    // the list index as a record number would show the wrong text.
    ChooseTopic(dialog, 2);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "How passwords are kept.");
    ChooseTopic(dialog, 1);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "Copy the folder.");
    // The low word of the answer is the id of the default button; the high word is only a flag
    // that there is one.
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK);
  };
  Gui_Expect(action);
  EXPECT_EQ(Extras_RunDialog(IDD_HELP, HelpDialog), 0);
  EXPECT_TRUE(seen);
  // The callback saw the table open, so this shows that it was closed while the dialog ended.
  EXPECT_FALSE(HelpDialog_TableIsOpen());
}

TEST_F(HelpDialogTest, TwoEqualTopicsShowTheLaterText) {
  MakeHelpTable({{"Same", "the earlier text"}, {"Same", "the later text"}});
  DialogAction action;
  action.caption = kCaption;
  action.before = [&](HWND dialog) {
    ASSERT_EQ(ComboCount(dialog), 2);
    // Both entries lead to the later record, on opening and after either choice; the earlier text
    // cannot be reached through the list.
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "the later text");
    ChooseTopic(dialog, 0);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "the later text");
    ChooseTopic(dialog, 1);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "the later text");
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_HELP, HelpDialog);
}

// The box shows the first 5119 characters of a longer text.
TEST_F(HelpDialogTest, LongTextShowsItsFirst5119Characters) {
  // Grows to at least 6000 characters, safely past the 5119 shown. The running number makes the
  // lines differ, so a cut at the wrong place or a skipped part would not compare equal.
  std::string text;
  for (int i = 0; text.size() < 6000; ++i)
    text += "Line " + std::to_string(i) + " of a long help text.\r\n";
  MakeHelpTable({{"Long", text}});
  DialogAction action;
  action.caption = kCaption;
  action.before = [&](HWND dialog) {
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), text.substr(0, 5119));
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_HELP, HelpDialog);
}

TEST_F(HelpDialogTest, MissingTableShowsTheMessageThenAnEmptyDialog) {
  // Queued before the dialog's action because the message comes first; the dialog still opens
  // after it.
  Gui_ExpectMessage("Error");
  bool seen = false;
  DialogAction action;
  action.caption = kCaption;
  action.before = [&](HWND dialog) {
    seen = true;
    EXPECT_FALSE(HelpDialog_TableIsOpen());
    EXPECT_EQ(ComboCount(dialog), 0);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "");
  };
  Gui_Expect(action);
  EXPECT_EQ(Extras_RunDialog(IDD_HELP, HelpDialog), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Gui_MessageTexts(),
            std::vector<std::string>{"QuorHelp.dbf not opened."});
}

TEST_F(HelpDialogTest, EmptyTableGivesAnEmptyListAndBox) {
  // Unlike a missing table, a table without records opens normally, so no message is queued here.
  MakeHelpTable({});
  DialogAction action;
  action.caption = kCaption;
  action.before = [&](HWND dialog) {
    EXPECT_TRUE(HelpDialog_TableIsOpen());
    EXPECT_EQ(ComboCount(dialog), 0);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_HELP_TEXT), "");
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_HELP, HelpDialog);
  EXPECT_FALSE(HelpDialog_TableIsOpen());
}

// Done, the close box and Esc each close the table with the dialog.
TEST_F(HelpDialogTest, EveryWayOfClosingClosesTheTable) {
  MakeHelpTable({{"Only", "text"}});
  for (const CloseWay &way : Extras_CloseWays(IDOK)) {
    SCOPED_TRACE(way.name);
    // Read inside the callback, while the dialog still runs; after it ends the table is closed
    // again. The table is written once, and each pass opens it anew.
    bool open = false;
    DialogAction action;
    action.caption = kCaption;
    action.button = way.button;
    action.before = [&](HWND dialog) {
      open = HelpDialog_TableIsOpen();
      Extras_CloseBy(dialog, way);
    };
    Gui_Expect(action);
    EXPECT_EQ(Extras_RunDialog(IDD_HELP, HelpDialog), 0);
    EXPECT_TRUE(open);
    EXPECT_FALSE(HelpDialog_TableIsOpen());
  }
}

// The help table that ships: every topic shows a text, and every text fits
// the box, which has no scroll bar.
TEST_F(HelpDialogTest, BuiltHelpTableEveryTopicFitsTheBox) {
  InstallBuiltHelpTable();
  DialogAction action;
  action.caption = kCaption;
  action.before = [&](HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_HELP_TEXT);
    HDC dc = GetDC(edit);
    // A fresh device context carries the system font, so the box's own font is selected to get the
    // right line height. The old font goes back in before the context is released.
    HGDIOBJ old = SelectObject(
        dc, reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    RECT area;
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    // The division drops a line that is only partly visible: an area of 200 pixels with lines of
    // 13 gives 15.
    int visible = (area.bottom - area.top) / metrics.tmHeight;
    int count = ComboCount(dialog);
    // Guards the loop below, which would check nothing and still pass if the list were empty.
    ASSERT_GE(count, 20);
    std::string previous;
    for (int i = 0; i < count; ++i) {
      std::string topic = Trimmed(ComboItem(dialog, i));
      SCOPED_TRACE(topic);
      // The first topic has no predecessor. A strict comparison that ignores case rejects a wrong
      // order and also two topics that differ only in case.
      if (i > 0) {
        EXPECT_LT(lstrcmpiA(previous.c_str(), topic.c_str()), 0);
      }
      previous = topic;
      // Emptied first, so that text left from the previous topic cannot satisfy the check for a
      // non-empty box.
      SetDlgItemTextA(dialog, IDC_HELP_TEXT, "");
      ChooseTopic(dialog, i);
      EXPECT_NE(Gui_ItemText(dialog, IDC_HELP_TEXT), "");
      // A multiline box counts lines after word wrapping, so long paragraphs count at the height
      // they really take up.
      EXPECT_LE(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), visible);
    }
    ChooseTopic(dialog, 0);
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Gui_SaveScreenshot(dialog, "extras_help");
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_HELP, HelpDialog);
}
