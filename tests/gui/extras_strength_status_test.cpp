// The status bar's strength line: shown while the password field of the
// WWW, e-mail and bank pages has the focus and rated again as it is typed,
// masked or not; the status bar's own text back when the focus leaves, but
// not over what something else wrote meanwhile; nothing for other fields
// or for a record load.
#include "extras/password_strength.h"
#include "extras/strength_status_win.h"
#include "base/clipboard_win.h"
#include "resources/resource.h"
#include "tests/gui/pages_fixture.h"
#include "tests/gui/shell_test_helpers.h"

#include <commctrl.h>

#include <string>

namespace {

std::string StatusText() {
  char text[256] = {};
  SendMessageA(StatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
  return text;
}

// What the line must read for password, from the estimate itself.
std::string Rated(const std::string &password) {
  return Strength_StatusText(Strength_Rate(password.c_str()));
}

class StrengthStatusTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string stored = Text_Scramble("summer2019", ACCOUNT);
    Seed('V',
         {{{"KEYWORD", "Shop"}, {"URL", "shop.example"}, {"PASSWORD", stored}},
          {{"KEYWORD", "Zoo"}, {"PASSWORD", Text_Scramble("", ACCOUNT)}}});
    Seed('W', {{{"KEYWORD", "Mail"}, {"PASSWORD", stored}}});
    Seed('[', {{{"KEYWORD", "Bank"}, {"PASSWORD", stored}, {"PIN", "1234"}}});
    Seed('X', {{{"KEYWORD", "Visa"}, {"PIN", "1234"}}});
  }

  void Show(SectionCode code) {
    if (CurrentSection != SECTION_NONE) Section_Deactivate(CurrentSection);
    Section_Activate(code);
    ASSERT_EQ(CurrentSection, code);
  }
};

}  // namespace

TEST_F(StrengthStatusTest, APasswordFieldIsRatedWhileItHasTheFocus) {
  struct Case {
    SectionCode code;
    int password;
    int other;
    bool masked;
  };
  const Case cases[] = {
      {'V', IDC_WWW_PASSWORD, IDC_WWW_URL, false},
      {'W', IDC_MAIL_PASSWORD, IDC_MAIL_PROVIDER, false},
      {'[', IDC_BANK_PASSWORD, IDC_BANK_USER_ID, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.code)));
    Show(c.code);
    ASSERT_EQ(StatusText(), "Ready");
    HWND field = Control(c.code, c.password);
    SendMessageA(field, EM_SETPASSWORDCHAR, c.masked ? '*' : 0, 0);
    SetFocus(field);
    ASSERT_EQ(GetFocus(), field);
    EXPECT_EQ(StatusText(), Rated("summer2019"));
    EXPECT_EQ(StatusText().compare(0, 25, "Password strength: Poor ("), 0)
        << StatusText();
    // Typed: rated again at each key.
    Shell_Command(IDM_EDIT_RECORD);
    SendMessageA(field, EM_SETSEL, 10, 10);
    Type(field, "!Qz");
    EXPECT_EQ(Text(c.code, c.password), "summer2019!Qz");
    EXPECT_EQ(StatusText(), Rated("summer2019!Qz"));
    SendMessageA(field, EM_SETSEL, 0, -1);
    Type(field, "kT4#vW9$pL2@xQ7!");
    EXPECT_EQ(StatusText(), Rated("kT4#vW9$pL2@xQ7!"));
    EXPECT_NE(StatusText(), Rated("summer2019!Qz"));
    // Another field: the status bar's own text again.
    SetFocus(Control(c.code, c.other));
    EXPECT_EQ(StatusText(), "Ready");
    SendMessageA(field, EM_SETPASSWORDCHAR, 0, 0);
  }
}

TEST_F(StrengthStatusTest, OtherFieldsAndRecordLoadsRateNothing) {
  Show('X');  // a PIN is not rated
  SetFocus(Control('X', IDC_CC_PIN));
  EXPECT_EQ(StatusText(), "Ready");
  Show('V');
  SetFocus(Control('V', IDC_WWW_URL));
  EXPECT_EQ(StatusText(), "Ready");
  // A load sets the password field without the focus in it.
  ChooseEntry(1);
  EXPECT_EQ(Shell_SelectedKeyword(), "Zoo");
  EXPECT_EQ(StatusText(), "Ready");
  // An empty password is rated as one.
  SetFocus(Control('V', IDC_WWW_PASSWORD));
  EXPECT_EQ(StatusText(),
            "Password strength: Poor (0 bits): an empty password");
  // Leaving the page (a section switch) puts the status back.
  Show('W');
  EXPECT_EQ(StatusText(), "Ready");
}

// The clipboard's countdown writes over the line; leaving the field then
// leaves the countdown alone.
TEST_F(StrengthStatusTest, WhatElseWasWrittenMeanwhileStays) {
  Show('V');
  HWND field = Control('V', IDC_WWW_PASSWORD);
  SetFocus(field);
  ASSERT_EQ(StatusText(), Rated("summer2019"));
  Shell_Command(IDM_COPY_PASSWORD);
  const std::string countdown = StatusText();
  EXPECT_NE(countdown, Rated("summer2019"));
  EXPECT_NE(countdown, "Ready");
  SetFocus(Control('V', IDC_WWW_URL));
  EXPECT_EQ(StatusText(), countdown);
  Clipboard_ClearIfOurs();
  EXPECT_EQ(StatusText(), "Ready");
}
