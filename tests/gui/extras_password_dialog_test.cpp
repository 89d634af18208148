// The Password Generator dialog, run from its template on the real main
// window.
#include "extras/password_dialog_win.h"
#include "extras/strength_status_win.h"

#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "tests/gui/extras_gui_support.h"
#include "tests/gui/gui_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the Password Generator dialog from its template: its layout and defaults, the passwords
// it makes, the copy to the clipboard, the ways of closing it and the strength line. Each test
// queues one action whose before callback works on the open dialog, and then runs the dialog
// modally until the action's button or the callback closes it. Inside the callback, Choose sets
// the criteria and Generate presses the button and reads the password back. The clipboard is
// shared with the whole desktop, so the tests using it plant a known text first and overwrite it
// at the end.
const char kCaption[] = "Password Generator";

// Places are left, top, width and height in dialog units. They can be checked against the frame of
// 255 by 196: "Generate" ends at 198 + 50 = 248 and the strength line at 181 + 8 = 189, which
// leaves a margin of 7 to the right and below.
std::vector<ExpectedControl> PasswordControls() {
  const DWORD radio = BS_AUTORADIOBUTTON | WS_VISIBLE;
  return {
      {IDC_PWGEN_GENERATE,
       "Button",
       "Generate",
       BS_DEFPUSHBUTTON,
       {198, 161, 50, 14}},
      {IDC_PWGEN_DONE, "Button", "Done", WS_VISIBLE, {133, 161, 50, 14}},
      {IDC_PWGEN_COPY,
       "Button",
       "Copy Password to Clipboard",
       WS_VISIBLE,
       {7, 161, 111, 14}},
      {IDC_PWGEN_PASSWORD,
       "Edit",
       "",
       ES_READONLY | ES_AUTOHSCROLL,
       {13, 135, 229, 12}},
      {IDC_PWGEN_ALL, "Button", "All Characters", radio, {101, 16, 59, 10}},
      {IDC_PWGEN_LETTERS, "Button", "Letters Only", radio, {101, 29, 53, 10}},
      {IDC_PWGEN_NUMBERS, "Button", "Numbers Only", radio, {101, 42, 60, 10}},
      {IDC_PWGEN_ALPHANUM,
       "Button",
       "Letters and Numbers Only",
       radio,
       {101, 55, 101, 10}},
      {IDC_PWGEN_LENGTH,
       "ListBox",
       "",
       LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
       {108, 82, 40, 33}},
      {IDC_PWGEN_STRENGTH, "Static", "", WS_VISIBLE, {7, 181, 241, 8}},
  };
}

// The static texts and the group box (id -1), found by their text.
bool HasChildWithText(HWND dialog, const char *text) {
  // Walks the direct children because these controls share one id and cannot be told apart by it.
  // The id is compared as 0xFFFF, the 16-bit form of -1, so a button or edit box with the same
  // text but an id of its own does not match.
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (Gui_WindowText(child) == text && GetDlgCtrlID(child) == 0xFFFF)
      return true;
  return false;
}

// LB_GETTEXT is given no buffer size, so the buffer must be large enough for the longest entry;
// the lengths have at most two digits. The buffer starts zeroed, so an index outside the list
// reads as an empty text.
std::string ListItem(HWND dialog, int index) {
  char text[16] = {};
  SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_GETTEXT, index,
                      reinterpret_cast<LPARAM>(text));
  return text;
}

// The state of a freshly opened dialog: all characters, length 10 (index 6, as the list starts at
// "4") and no password yet.
void ExpectDefaults(HWND dialog) {
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PWGEN_ALL), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PWGEN_LETTERS), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PWGEN_NUMBERS), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PWGEN_ALPHANUM), BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_GETCURSEL, 0, 0),
            6);
  EXPECT_EQ(ListItem(dialog, 6), "10");
  EXPECT_EQ(Gui_ItemText(dialog, IDC_PWGEN_PASSWORD), "");
}

// Sets the controls directly, which sends the dialog no click or selection notification; the
// choice takes effect at the next Generate. CheckDlgButton does not clear the other radio buttons,
// so each one is set here. A radio of 0 matches no id and leaves no set chosen. The length is the
// index plus 4, so index 3 asks for 7 characters.
void Choose(HWND dialog, int radio, int lengthIndex) {
  for (int id : {IDC_PWGEN_ALL, IDC_PWGEN_LETTERS, IDC_PWGEN_NUMBERS,
                 IDC_PWGEN_ALPHANUM})
    CheckDlgButton(dialog, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_SETCURSEL, lengthIndex, 0);
}

// Sends what a real click sends: the id in the low word, BN_CLICKED in the high word and the
// button's handle. SendMessage waits for the handler, so the box already holds the result when it
// is read.
std::string Generate(HWND dialog) {
  SendMessageA(
      dialog, WM_COMMAND, MAKEWPARAM(IDC_PWGEN_GENERATE, BN_CLICKED),
      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PWGEN_GENERATE)));
  return Gui_ItemText(dialog, IDC_PWGEN_PASSWORD);
}

void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Returns false when the clipboard cannot be opened or the text cannot be placed on it. The
// clipboard is closed again before returning, since the dialog could not open it for its own copy
// otherwise.
bool SetClipboardText(const std::string &text) {
  if (!OpenClipboard(MainWindow)) return false;
  EmptyClipboard();
  // CF_TEXT needs movable memory and a terminating zero, hence the extra byte.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (memory != nullptr) {
    char *p = static_cast<char *>(GlobalLock(memory));
    memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    ok = SetClipboardData(CF_TEXT, memory) != nullptr;
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here; only
    // after a failure does it still belong to this function.
    if (!ok) GlobalFree(memory);
  }
  CloseClipboard();
  return ok;
}

std::string ClipboardText() {
  std::string text;
  // A text no test expects, so a clipboard that could not be opened shows up in the failure
  // message instead of passing for an empty one.
  if (!OpenClipboard(MainWindow)) return "<clipboard not opened>";
  // The handle belongs to the clipboard: it is not freed, and the text is copied out before the
  // clipboard is closed. Without any CF_TEXT data the result is an empty string.
  HANDLE data = GetClipboardData(CF_TEXT);
  if (data != nullptr) {
    const char *p = static_cast<const char *>(GlobalLock(data));
    if (p != nullptr) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

class PasswordDialogTest : public GuiTest {};

}  // namespace

TEST_F(PasswordDialogTest, ControlsAndDefaults) {
  bool seen = false;
  DialogAction action;
  action.caption = kCaption;
  action.button = IDC_PWGEN_DONE;
  action.before = [&](HWND dialog) {
    seen = true;
    Extras_ExpectFrame(dialog, kCaption, 255, 196);
    DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    EXPECT_EQ(style & 0x80C800C0u, 0x80C800C0u);  // popup, modal frame
    Extras_ExpectControls(dialog, PasswordControls());
    EXPECT_TRUE(HasChildWithText(dialog, "Criteria"));
    EXPECT_TRUE(HasChildWithText(dialog, "Password"));
    EXPECT_TRUE(HasChildWithText(dialog, "Desired Length"));
    // "4" to "49" (the longest a password field holds) in ascending order.
    ASSERT_EQ(SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_GETCOUNT, 0, 0),
              46);
    // Entry i must read i + 4, from "4" at 0 to "49" at 45, which is what lets the other tests
    // turn an index into a length.
    for (int i = 0; i < 46; ++i)
      EXPECT_EQ(ListItem(dialog, i), std::to_string(i + 4));
    ExpectDefaults(dialog);
    // Enter clicks "Generate".
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)),
              IDC_PWGEN_GENERATE);
    // Fills the password box and the strength line so that the screenshot shows them in use; it
    // comes after the check of the defaults, which expects an empty box.
    Generate(dialog);
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Gui_SaveScreenshot(dialog, "extras_password_generator");
  };
  Gui_Expect(action);
  EXPECT_EQ(Extras_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog),
            0);
  EXPECT_TRUE(seen);
}

TEST_F(PasswordDialogTest, GeneratesFromTheChosenSetAndLength) {
  struct Case {
    int radio;
    int lengthIndex;  // into "4" ... "49"
    size_t length;
    const char *name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    bool (*accepts)(char);
  };
  const Case cases[] = {
      {IDC_PWGEN_NUMBERS, 0, 4, "Numbers Only, 4",
       [](char c) { return c >= '0' && c <= '9'; }},
      {IDC_PWGEN_ALL, 45, 49, "All Characters, 49",
       [](char c) { return c >= '!' && c <= '~'; }},
      {IDC_PWGEN_LETTERS, 45, 49, "Letters Only, 49",
       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }},
      {IDC_PWGEN_ALPHANUM, 6, 10, "Letters and Numbers Only, 10",
       [](char c) {
         return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                (c >= '0' && c <= '9');
       }},
  };
  DialogAction action;
  action.caption = kCaption;
  action.button = IDC_PWGEN_DONE;
  action.before = [&](HWND dialog) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      Choose(dialog, c.radio, c.lengthIndex);
      // The second round starts with a filled box, so the length check also shows that a new
      // password replaces the old one instead of being added to it.
      for (int round = 0; round < 2; ++round) {
        std::string text = Generate(dialog);
        EXPECT_EQ(text.size(), c.length) << text;
        for (char ch : text) EXPECT_TRUE(c.accepts(ch)) << text;
      }
    }
    // No length selected: the box is cleared. No set chosen: likewise.
    Choose(dialog, IDC_PWGEN_ALL, 3);
    // A password is made before each clearing check. Without it the box might be empty already,
    // and the check would prove nothing.
    EXPECT_EQ(Generate(dialog).size(), 7u);
    // An index of -1 removes the selection from a single-selection list box.
    SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_SETCURSEL,
                        static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Generate(dialog), "");
    Choose(dialog, IDC_PWGEN_ALL, 3);
    EXPECT_EQ(Generate(dialog).size(), 7u);
    Choose(dialog, 0, 3);
    EXPECT_EQ(Generate(dialog), "");
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog);
}

TEST_F(PasswordDialogTest, CopyPutsThePasswordOnTheClipboard) {
  DialogAction action;
  action.caption = kCaption;
  action.button = IDC_PWGEN_DONE;
  action.before = [&](HWND dialog) {
    // A marker text: if it is still there after the click, the copy neither emptied nor replaced
    // the clipboard. A failed assertion here leaves only this callback, not the test function
    // around it.
    ASSERT_TRUE(SetClipboardText("left alone"));
    Click(dialog, IDC_PWGEN_COPY);  // an empty box copies nothing
    EXPECT_EQ(ClipboardText(), "left alone");
    std::string password = Generate(dialog);
    // Ten characters come from the untouched defaults. The check also makes sure that the
    // comparison below is not between two empty texts.
    ASSERT_EQ(password.size(), 10u);
    Click(dialog, IDC_PWGEN_COPY);
    EXPECT_EQ(ClipboardText(), password);
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog);
  // Overwrites the clipboard so that the generated password does not stay there after the test.
  SetClipboardText("");
}

// Only clicks run a button: another notification of the same control (its
// id with a nonzero code in the high word) generates and copies nothing.
TEST_F(PasswordDialogTest, OnlyClicksRunTheButtons) {
  DialogAction action;
  action.caption = kCaption;
  action.button = IDC_PWGEN_DONE;
  action.before = [&](HWND dialog) {
    // The same id arrives in the low word, so a handler that ignored the high word would generate
    // here. This runs before the first real click, while the box must still be empty.
    SendMessageA(dialog, WM_COMMAND,
                 MAKEWPARAM(IDC_PWGEN_GENERATE, BN_SETFOCUS), 0);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_PWGEN_PASSWORD), "");
    // Gives the copy button something to copy; with an empty box the clipboard would stay
    // unchanged whatever the notification code.
    std::string password = Generate(dialog);
    ASSERT_EQ(password.size(), 10u);
    ASSERT_TRUE(SetClipboardText("left alone"));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PWGEN_COPY, BN_SETFOCUS),
                 0);
    EXPECT_EQ(ClipboardText(), "left alone");
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog);
  SetClipboardText("");
}

// Done, the close box and Esc end the dialog; nothing is remembered, so it
// opens again on its defaults.
TEST_F(PasswordDialogTest, EveryWayOfClosingAndNothingRemembered) {
  for (const CloseWay &way : Extras_CloseWays(IDC_PWGEN_DONE)) {
    SCOPED_TRACE(way.name);
    bool seen = false;
    DialogAction action;
    action.caption = kCaption;
    action.button = way.button;
    action.before = [&](HWND dialog) {
      seen = true;
      ExpectDefaults(dialog);
      // Moves away from the defaults (numbers only, length 4) and makes a password, so that the
      // ExpectDefaults of the next round would notice anything carried over.
      Choose(dialog, IDC_PWGEN_NUMBERS, 0);
      Generate(dialog);
      // Comes last, because the controls can no longer be relied on once the close box has been
      // used.
      Extras_CloseBy(dialog, way);
    };
    Gui_Expect(action);
    EXPECT_EQ(Extras_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog),
              0);
    EXPECT_TRUE(seen);
  }
}

// The line below the buttons rates the password made, as the status bar
// rates a typed one; nothing made, nothing rated.
TEST_F(PasswordDialogTest, TheStrengthLineRatesThePasswordMade) {
  struct Case {
    int radio;
    int lengthIndex;  // into "4" ... "50"
    const char *rating;
  };
  // Four digits must rate as poor and 34 characters of the full set (index 30) as excellent. For
  // ten letters only the start of the line is fixed, not the rating itself.
  const Case cases[] = {
      {IDC_PWGEN_NUMBERS, 0, "Password strength: Poor ("},
      {IDC_PWGEN_ALL, 30, "Password strength: Excellent ("},
      {IDC_PWGEN_LETTERS, 6, "Password strength: "},
  };
  DialogAction action;
  action.caption = kCaption;
  action.button = IDC_PWGEN_DONE;
  action.before = [&](HWND dialog) {
    EXPECT_EQ(Gui_ItemText(dialog, IDC_PWGEN_STRENGTH), "");
    for (const Case &c : cases) {
      SCOPED_TRACE(c.rating);
      Choose(dialog, c.radio, c.lengthIndex);
      const std::string password = Generate(dialog);
      const std::string line = Gui_ItemText(dialog, IDC_PWGEN_STRENGTH);
      // The password is random, so the expected line is worked out from the one just made.
      EXPECT_EQ(line, StrengthStatus_Line(password.c_str()));
      // Compares only the start of the line, up to the length of the expected text; a line shorter
      // than that counts as different.
      EXPECT_EQ(line.compare(0, std::strlen(c.rating), c.rating), 0) << line;
    }
    // The line still shows the last case's rating at this point, so an empty one proves that a
    // failed generation clears it.
    Choose(dialog, 0, 3);
    EXPECT_EQ(Generate(dialog), "");
    EXPECT_EQ(Gui_ItemText(dialog, IDC_PWGEN_STRENGTH), "");
  };
  Gui_Expect(action);
  Extras_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog);
}
