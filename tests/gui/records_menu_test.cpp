// The record commands as the person gives them: menu commands and toolbar
// buttons of the real main window, after a first run created account 1.
#include "resources/ids_pages.h"
#include "tests/gui/pages_fixture.h"

namespace {

// A GuiTest without the section tables of PagesTest: the first run makes
// them.
class RecordsMenu : public GuiTest {
 protected:
  void Command(int id) {
    SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Gui_Pump(10);
  }
  static std::string Url() { return Gui_ItemText(Page_Window('V'), 1026); }
};

}  // namespace

TEST_F(RecordsMenu, AddEditDeleteAndCompactFromTheMenu) {
  StartFirstRun("Alice", "secret");
  ASSERT_EQ(CurrentAccount, 1);
  ASSERT_EQ(CurrentSection, 'V');

  DialogAction keyword;
  keyword.caption = "Keyword / Title";
  keyword.texts = {{IDC_KEYWORD_TEXT, "Mail site"}};
  Gui_Expect(keyword);
  Command(40006);  // Add Record
  EXPECT_EQ(Gui_PendingActions(), 0u);
  HWND url = GetDlgItem(Page_Window('V'), 1026);
  EXPECT_EQ(GetFocus(), url);
  EXPECT_EQ(GetWindowLongA(url, GWL_STYLE) & ES_READONLY, 0);
  SetWindowTextA(url, "mail.example");

  keyword.texts = {{IDC_KEYWORD_TEXT, "Bank site"}};
  Gui_Expect(keyword);
  Command(84);  // the toolbar's new-record button: saves the page first
  SetWindowTextA(url, "bank.example");
  Command(40062);  // to the e-mail section and back: saved
  Command(40061);
  char entry[100] = {0};
  SendMessageA(KeywordList, CB_GETLBTEXT, 0, (LPARAM)entry);
  EXPECT_EQ(std::string(entry).substr(0, 9), "Bank site");
  EXPECT_EQ(Url(), "bank.example");

  // Delete Record answered No drops an unsaved edit; Yes deletes.
  Command(40068);  // Edit Record
  SetWindowTextA(url, "unsaved");
  Gui_ExpectMessage("Delete Record", IDNO);
  Command(40007);
  EXPECT_EQ(Url(), "bank.example");
  Gui_ExpectMessage("Delete Record", IDYES);
  Command(85);
  EXPECT_EQ(Url(), "mail.example");
  EXPECT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0), 1);

  Gui_ExpectMessage("Section Info");
  Command(40017);  // Compact Section
  EXPECT_EQ(Gui_MessageTexts().back(), "Section successfully compacted.");
  EXPECT_EQ(d4recCount(Section_State('V')->table), 1);
  EXPECT_EQ(Url(), "mail.example");
}
