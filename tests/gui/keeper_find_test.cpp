// Edit, Find: the search across an account's sections, what it leaves out,
// that it writes nothing, and showing a result among equal keywords.
#include "app/find_win.h"
#include "resources/resource.h"
#include "tests/gui/pages_fixture.h"
#include "tests/gui/shell_test_helpers.h"

#include <fstream>
#include <iterator>

namespace {

// A note of some 900 characters.
std::string LongNote() {
  std::string note;
  for (int i = 0; i < 24; ++i) note += "Licence key kept for the office copy. ";
  return note;
}

class KeeperFind : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    if (HasFatalFailure()) return;
    Seed('V', {{{"KEYWORD", "Shop"},
                {"URL", "https://ACME.example"},
                {"USER_ID", "alice"},
                {"PASSWORD", "zzhiddenzz"}},
               {{"KEYWORD", "Bank login"}, {"URL", "bank.example"}}});
    Seed('X', {{{"KEYWORD", "Visa"}, {"BANK", "Acme Savings"}}});
    Seed('Y',
         {{{"KEYWORD", "Same"}, {"NOTES", "first copy"}},
          {{"KEYWORD", "Same"}, {"NOTES", LongNote() + "the acme licence"}}});
    Seed(']', {{{"KEYWORD", "Diary"}, {"NOTES", "nothing here"}},
               {{"KEYWORD", "Twin"}, {"NOTES", "the red door code\r\n1234"}},
               {{"KEYWORD", "Twin"}, {"NOTES", "the blue door code"}},
               {{"KEYWORD", "Twin"}, {"NOTES", "a door"}},
               {{"KEYWORD", "Twin"}, {"NOTES", "a door"}}});
    Seed('^', {{{"KEYWORD", "Bob"}, {"EMAIL", "bob@acme.example"}}});
    Section_Activate('V');
  }

  // Keeps the order of the hits, so one comparison checks which records were found, in which field
  // and in what order.
  static std::vector<std::string> Lines(const std::vector<SearchHit> &hits) {
    std::vector<std::string> lines;
    for (const SearchHit &hit : hits) lines.push_back(Find_ResultText(hit));
    return lines;
  }

  // The lines the Find dialog's result list shows.
  static std::vector<std::string> ListedResults(HWND dialog) {
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, IDC_FIND_RESULTS);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
      char line[200] = {};
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      lines.push_back(line);
    }
    return lines;
  }

  // The bytes of every file of the account's directory.
  std::map<std::string, std::string> AccountFiles() {
    // Directories, including "." and "..", are skipped, and files are read in binary so that line
    // ends and control bytes count too.
    std::map<std::string, std::string> files;
    const std::string dir = AppDir() + std::to_string(ACCOUNT) + "\\";
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::ifstream in(dir + found.cFileName, std::ios::binary);
      files[found.cFileName] =
          std::string(std::istreambuf_iterator<char>(in), {});
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return files;
  }
};

TEST_F(KeeperFind, FindsAcrossSectionsInAnyCaseButNeverInPasswords) {
  using Lines_ = std::vector<std::string>;
  EXPECT_EQ(
      Lines(Find_Search("acme")),
      (Lines_{"WWW: Shop (Website URL: https://ACME.example)",
              "CD Keys: Same (Notes: ...for the office copy. the acme licence)",
              "Credit Cards: Visa (Bank: Acme Savings)",
              "Phone Numbers: Bob (Email: bob@acme.example)"}));
  EXPECT_EQ(Lines(Find_Search("BANK L")),
            (Lines_{"WWW: Bank login (Keyword)"}));
  EXPECT_TRUE(Find_Search("zzhidden").empty());  // PASSWORD is not searched
  EXPECT_TRUE(Find_Search("no such text").empty());
  EXPECT_TRUE(Find_Search("").empty());
  // Only the active section is open afterwards, on the record it showed.
  for (const SectionInfo &info : SECTIONS)
    EXPECT_EQ(Section_IsOpen(info.code), info.code == 'V') << info.stem;
  EXPECT_EQ(Text('V', IDC_WWW_URL), "bank.example");
}

// Records of one keyword read apart by the text around the match (a memo's
// line breaks read as blanks), and those whose text is the same too by
// their place; the list shows the same lines.
TEST_F(KeeperFind, EqualKeywordsReadApart) {
  const std::vector<std::string> twins = {
      "Notes: Twin (Note: the red door code 1234)",
      "Notes: Twin (Note: the blue door code)",
      "Notes: Twin (Note: a door), 1 of 2",
      "Notes: Twin (Note: a door), 2 of 2"};
  EXPECT_EQ(Find_ResultLines(Find_Search("door")), twins);
  EXPECT_EQ(
      Find_ResultLines(Find_Search("twin")),
      (std::vector<std::string>{
          "Notes: Twin (Keyword), 1 of 4", "Notes: Twin (Keyword), 2 of 4",
          "Notes: Twin (Keyword), 3 of 4", "Notes: Twin (Keyword), 4 of 4"}));
  std::vector<std::string> listed;
  DialogAction find;
  find.caption = "Find";
  find.texts = {{IDC_FIND_TEXT, "DOOR"}};
  find.before = [&](HWND d) {
    SendMessageA(d, WM_COMMAND, IDC_FIND_GO, 0);
    listed = ListedResults(d);
  };
  find.button = IDCANCEL;
  Gui_Expect(find);
  Shell_Command(IDM_FIND);
  EXPECT_EQ(listed, twins);
}

TEST_F(KeeperFind, TheShownPageIsSavedFirstAndNothingIsWritten) {
  Page_SetEditable('V', true);
  SetText('V', IDC_WWW_URL, "typed.example");
  EXPECT_EQ(Lines(Find_Search("typed")),
            (std::vector<std::string>{
                "WWW: Bank login (Website URL: typed.example)"}));
  Section_Deactivate('V');
  CurrentSection = SECTION_NONE;
  const auto before = AccountFiles();
  Section_Activate('V');
  ASSERT_FALSE(Find_Search("acme").empty());
  Section_Deactivate('V');
  CurrentSection = SECTION_NONE;
  EXPECT_TRUE(AccountFiles() == before);
}

// The search walks the shown section's table through its own handle and
// puts it back on the shown record, also when that is the newest one (the
// last in the file): an edit made after a cancelled Find is stored there.
TEST_F(KeeperFind, AnEditAfterACancelledFindIsStoredInTheShownRecord) {
  ASSERT_EQ(Text('V', IDC_WWW_URL), "bank.example");  // record 2 of 2
  DialogAction find;
  find.caption = "Find";
  find.texts = {{IDC_FIND_TEXT, "acme"}};
  find.before = [](HWND d) { SendMessageA(d, WM_COMMAND, IDC_FIND_GO, 0); };
  find.button = IDCANCEL;
  Gui_Expect(find);
  Shell_Command(IDM_FIND);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  Shell_Command(IDM_EDIT_RECORD);
  SetText('V', IDC_WWW_URL, "edited.example");
  Shell_Command(IDM_NAV_MAIL);
  ASSERT_EQ(CurrentSection, 'W');
  const std::vector<PageRecord> www = ReadBack('V');
  ASSERT_EQ(www.size(), 2u);
  EXPECT_EQ(Trimmed(www[1].at("URL")), "edited.example");
  EXPECT_EQ(Trimmed(www[0].at("URL")), "https://ACME.example");
}

TEST_F(KeeperFind, ChoosingAResultShowsItsOwnEntryAmongEqualKeywords) {
  std::vector<std::string> listed;
  DialogAction find;
  find.caption = "Find";
  find.before = [&](HWND d) {
    // A picture with several results first.
    SetDlgItemTextA(d, IDC_FIND_TEXT, "acme");
    SendMessageA(d, WM_COMMAND, IDC_FIND_GO, 0);
    // The picture the README shows: the whole dialog, painted.
    const std::string shot = Gui_SaveScreenshot(d, "keeper_find_dialog");
    std::string why;
    EXPECT_TRUE(Gui_ScreenshotMatches(shot, d, &why)) << why;
    SetDlgItemTextA(d, IDC_FIND_TEXT, "licence");
    SendMessageA(d, WM_COMMAND, IDC_FIND_GO, 0);
    listed = ListedResults(d);
    // Enter in the result list chooses the selected result.
    SetFocus(GetDlgItem(d, IDC_FIND_RESULTS));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  };
  find.button = 0;
  Gui_Expect(find);
  Shell_Command(IDM_FIND);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(listed, (std::vector<std::string>{"CD Keys: Same (Notes: Licence "
                                              "key kept for the office "
                                              "copy....)"}));
  EXPECT_EQ(CurrentSection, 'Y');
  EXPECT_TRUE(Gui_MenuChecked(IDM_NAV_CDKEY));
  EXPECT_TRUE(Gui_ButtonPressed('Y'));
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Same", "Same"}));
  EXPECT_EQ(ListSelection(), 1);
  EXPECT_NE(Text('Y', IDC_CDKEY_NOTES).find("the acme licence"),
            std::string::npos);

  // Nothing found: the list says so and nothing can be chosen.
  find.texts = {{IDC_FIND_TEXT, "absent"}};
  find.before = [&](HWND d) {
    SendMessageA(d, WM_COMMAND, IDC_FIND_GO, 0);
    char line[200] = {};
    SendDlgItemMessageA(d, IDC_FIND_RESULTS, LB_GETTEXT, 0,
                        reinterpret_cast<LPARAM>(line));
    listed = {line};
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FIND_RESULTS, LBN_DBLCLK), 0);
  };
  find.button = IDCANCEL;
  Gui_Expect(find);
  Shell_Command(IDM_FIND);
  EXPECT_EQ(listed, (std::vector<std::string>{"Nothing was found."}));
  EXPECT_EQ(CurrentSection, 'Y');
  EXPECT_EQ(ListSelection(), 1);
}

}  // namespace
