// Nothing is cut in silence: the generator's longest password fits every
// password field whole; a typed or pasted text that a field's limit cuts
// is told at once, in a tip next to the field and in the status bar, on
// the pages and in the account dialogs; what is stored is what the field
// shows.
#include "accounts/session_win.h"
#include "base/field_limit_win.h"
#include "extras/password_dialog_win.h"
#include "sections/pages_win.h"
#include "tests/gui/keeper_fixture.h"

#include <string>

namespace {

class KeeperFieldLimit : public KeeperTest {
 protected:
  void TearDown() override {
    FieldLimit_Dismiss();
    KeeperTest::TearDown();
  }

  // The tip standing now: its text, its owner and where it stands.
  struct Tip {
    bool shown = false;
    std::string text;
    HWND owner = nullptr;
    RECT at = {0, 0, 0, 0};
  };
  static Tip ShownTip() {
    Tip tip;
    HWND window = FieldLimit_Tip();
    if (window == nullptr) return tip;
    tip.shown = IsWindowVisible(window) != 0;
    char text[256] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    if (SendMessageA(window, TTM_ENUMTOOLSA, 0,
                     reinterpret_cast<LPARAM>(&tool)))
      tip.text = text;
    tip.owner = GetWindow(window, GW_OWNER);
    GetWindowRect(window, &tip.at);
    return tip;
  }

  // Pastes text over the whole of field, as Ctrl+V or the menu's Paste.
  void PasteOver(HWND field, const std::string &text) {
    CopyElsewhere(text);
    SendMessageA(field, EM_SETSEL, 0, -1);
    SendMessageA(field, WM_PASTE, 0, 0);
  }

  // The notice stands for field: the tip under it, owned by its window,
  // and the same words in the status bar.
  static void ExpectTold(HWND field, int limit) {
    const std::string notice = "This field holds at most " +
                               std::to_string(limit) +
                               " characters; the rest was not taken.";
    EXPECT_EQ(StatusText(), notice);
    const Tip tip = ShownTip();
    ASSERT_TRUE(tip.shown);
    EXPECT_EQ(tip.text, notice);
    EXPECT_EQ(tip.owner, GetAncestor(field, GA_ROOT));
    RECT r;
    GetWindowRect(field, &r);
    EXPECT_GE(tip.at.top, r.bottom);
    EXPECT_LE(tip.at.top, r.bottom + 8);
    EXPECT_LT(tip.at.left, r.right);
    EXPECT_GT(tip.at.right, r.left);
  }
};

// A password made at the generator's longest is pasted, stored and read
// back whole, and nothing is told.
TEST_F(KeeperFieldLimit, TheLongestGeneratedPasswordIsKeptWhole) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "old"}});
  std::string made;
  DialogAction generator;
  generator.caption = "Password Generator";
  generator.before = [&made](HWND dialog) {
    HWND lengths = GetDlgItem(dialog, IDC_PWGEN_LENGTH);
    const LRESULT last = SendMessageA(lengths, LB_GETCOUNT, 0, 0) - 1;
    SendMessageA(lengths, LB_SETCURSEL, last, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_PWGEN_GENERATE, 0);
    made = Gui_ItemText(dialog, IDC_PWGEN_PASSWORD);
    SendMessageA(dialog, WM_COMMAND, IDC_PWGEN_COPY, 0);
  };
  generator.button = IDC_PWGEN_DONE;
  Gui_Expect(generator);
  Shell_Command(IDM_PASSWORD_GENERATOR);
  ASSERT_EQ(made.size(), 49u);
  ASSERT_EQ(ClipboardText(), made);
  HWND password = WwwField(IDC_WWW_PASSWORD);
  SendMessageA(password, EM_SETSEL, 0, -1);
  SendMessageA(password, WM_PASTE, 0, 0);
  EXPECT_EQ(Gui_WindowText(password), made);
  EXPECT_FALSE(ShownTip().shown);
  EXPECT_EQ(StatusText(), "Clipboard clears in 12 seconds");
  Shell_Command(IDM_NAV_MAIL);
  Shell_Command(IDM_NAV_WWW);
  EXPECT_EQ(Gui_WindowText(password), made);
}

// A text longer than a page field is cut at the field's limit and told;
// the field keeps its first characters, and they are what is stored.
TEST_F(KeeperFieldLimit, APageFieldTellsWhatItDidNotTake) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "old"}});
  const std::string sixty =
      "0123456789abcdefghijKLMNOPQRSTuvwxyz!#$%0123456789ABCDEFGHIJ";
  ASSERT_EQ(sixty.size(), 60u);
  HWND password = WwwField(IDC_WWW_PASSWORD);
  PasteOver(password, sixty);
  EXPECT_EQ(Gui_WindowText(password), sixty.substr(0, 49));
  ExpectTold(password, 49);
  Gui_SaveScreenshot(MainWindow, "keeper_field_limit_told");

  // Typing at the limit is told too, on any field of any page.
  FieldLimit_Dismiss();
  EXPECT_EQ(StatusText(), "Ready");
  EXPECT_FALSE(ShownTip().shown);
  HWND user = WwwField(IDC_WWW_USER_ID);
  SetWindowTextA(user, std::string(49, 'u').c_str());
  SendMessageA(user, EM_SETSEL, 49, 49);
  SendMessageA(user, WM_CHAR, 'x', 0);
  EXPECT_EQ(Gui_WindowText(user), std::string(49, 'u'));
  ExpectTold(user, 49);

  // What the fields show is what is stored; the notice goes with the page.
  Shell_Command(IDM_NAV_MAIL);
  EXPECT_FALSE(ShownTip().shown);
  EXPECT_EQ(StatusText(), "Ready");
  Shell_Command(IDM_NAV_WWW);
  EXPECT_EQ(Gui_WindowText(password), sixty.substr(0, 49));
  EXPECT_EQ(Gui_WindowText(user), std::string(49, 'u'));

  // A paste that fits tells nothing.
  FieldLimit_Dismiss();
  Shell_Command(IDM_EDIT_RECORD);
  PasteOver(WwwField(IDC_WWW_URL), sixty);
  EXPECT_EQ(Gui_WindowText(WwwField(IDC_WWW_URL)), sixty);
  EXPECT_FALSE(ShownTip().shown);
}

// The account dialogs hold what an account keeps (99 characters of a name,
// 49 of a password) and tell what they did not take, next to the field in
// the dialog.
TEST_F(KeeperFieldLimit, TheAccountDialogsTellWhatTheyDidNotTake) {
  StartFirstRun("Alice", "secret");
  struct Case {
    const char *caption;
    int field;
    int limit;
  };
  const Case cases[] = {{"New User Account", IDC_NEW_USER_NAME, 99},
                        {"New User Account", IDC_NEW_PASSWORD, 49},
                        {"New User Account", IDC_NEW_VERIFY, 49},
                        {"Account Password", IDC_PASSWORD_TEXT, 49}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.field));
    std::string kept;
    DialogAction action;
    action.caption = c.caption;
    action.before = [&](HWND dialog) {
      HWND field = GetDlgItem(dialog, c.field);
      PasteOver(field, std::string(120, 'n'));
      kept = Gui_WindowText(field);
      ExpectTold(field, c.limit);
    };
    action.button = IDCANCEL;
    Gui_Expect(action);
    if (c.field == IDC_PASSWORD_TEXT)
      EXPECT_FALSE(Account_PromptPassword(1));
    else
      Shell_Command(IDM_NEW_ACCOUNT);
    EXPECT_EQ(Gui_PendingActions(), 0u);
    EXPECT_EQ(kept, std::string(static_cast<size_t>(c.limit), 'n'));
    // The tip went with its dialog.
    EXPECT_FALSE(ShownTip().shown);
  }
}

}  // namespace
