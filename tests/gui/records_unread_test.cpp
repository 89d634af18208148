// Records that cannot be read: a section's table cut shorter behind the
// engine's back (as another program would) while the section is shown. The
// page tells of the record and stays read-only, Delete Record reports the
// failed mark and keeps the entry, Find counts the records it could not
// read, and a journal the open kept aside is told once.
#include "app/find_win.h"
#include "resources/ids_main.h"
#include "resources/ids_pages.h"
#include "tests/gui/pages_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

class UnreadTest : public PagesTest {
 protected:
  std::string DbfPath(SectionCode code) const {
    return TableName(code) + ".DBF";
  }

  // Cuts the last records records off the table's file, leaving its
  // header's count as it was.
  void CutRecords(SectionCode code, int records) {
    ASSERT_GE(Gui_CutDbfRecords(DbfPath(code), records), records);
  }

  static std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (const SeenDialog &seen : Gui_Seen()) captions.push_back(seen.caption);
    return captions;
  }
};

const char kGammaUnread[] =
    "The record \"Gamma\" of the Credit Cards section could not be read. It "
    "has been left as it is.";

}  // namespace

// A record chosen in the list that cannot be read is told, its page shows
// nothing of it and Edit Record cannot make it writable; a readable record
// chosen next shows as before, and nothing was written to the file.
TEST_F(UnreadTest, ARecordThatCannotBeReadIsToldAndStaysReadOnly) {
  Seed('X', {{{"KEYWORD", "Alpha"}, {"CARD_NUM", "1111"}},
             {{"KEYWORD", "Beta"}, {"CARD_NUM", "2222"}},
             {{"KEYWORD", "Gamma"}, {"CARD_NUM", "3333"}}});
  Section_Activate('X');
  ASSERT_EQ(ListEntries(),
            (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  CutRecords('X', 1);
  const auto cutSize = std::filesystem::file_size(DbfPath('X'));
  Gui_ClearSeen();
  Gui_ExpectMessage("Record Not Read");
  ChooseEntry(2);
  ASSERT_EQ(Gui_MessageTexts(), (std::vector<std::string>{kGammaUnread}));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Record Not Read"}));
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "");
  EXPECT_TRUE(ReadOnly('X', IDC_CC_CARD_NUM));

  // Edit Record: told again, and every control stays read-only.
  Gui_ExpectMessage("Record Not Read");
  Page_SetEditable('X', true);
  EXPECT_EQ(Gui_MessageTexts().size(), 2u);
  EXPECT_TRUE(ReadOnly('X', IDC_CC_CARD_NUM));
  EXPECT_TRUE(ReadOnly('X', IDC_CC_CARD_TYPE));
  SetText('X', IDC_CC_CARD_NUM, "typed over");
  Page_Save('X');

  ChooseEntry(0);
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "1111");
  EXPECT_EQ(Gui_MessageTexts().size(), 2u);
  Page_SetEditable('X', true);
  EXPECT_FALSE(ReadOnly('X', IDC_CC_CARD_NUM));
  Page_SetEditable('X', false);
  Section_Deactivate('X');
  CurrentSection = SECTION_NONE;
  EXPECT_EQ(std::filesystem::file_size(DbfPath('X')), cutSize);
  EXPECT_EQ(Gui_PendingActions(), 0u);
}

// A record shown by its number (a result chosen in Find) that cannot be
// read is told in the same words, with its own entry selected.
TEST_F(UnreadTest, ARecordShownFromFindThatCannotBeReadIsTold) {
  Seed('X', {{{"KEYWORD", "Alpha"}, {"CARD_NUM", "1111"}},
             {{"KEYWORD", "Beta"}, {"CARD_NUM", "2222"}},
             {{"KEYWORD", "Gamma"}, {"CARD_NUM", "3333"}}});
  Section_Activate('X');
  CutRecords('X', 1);
  Gui_ClearSeen();
  Gui_ExpectMessage("Record Not Read");
  EXPECT_TRUE(KeywordList_ShowRecord(*Live_Section('X'), 3));
  EXPECT_EQ(Gui_MessageTexts(), (std::vector<std::string>{kGammaUnread}));
  EXPECT_EQ(ListSelection(), 2);
  EXPECT_TRUE(ReadOnly('X', IDC_CC_CARD_NUM));
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "");
}

// Delete Record on a record that cannot be read: the failed mark is told,
// its entry stays in the list, and the record is not told of again by the
// reload that follows.
TEST_F(UnreadTest, ADeleteOfARecordThatCannotBeReadIsToldAndKeepsTheEntry) {
  Seed('X', {{{"KEYWORD", "Alpha"}, {"CARD_NUM", "1111"}},
             {{"KEYWORD", "Beta"}, {"CARD_NUM", "2222"}},
             {{"KEYWORD", "Gamma"}, {"CARD_NUM", "3333"}}});
  Section_Activate('X');
  CutRecords('X', 1);
  Gui_ExpectMessage("Record Not Read");
  ChooseEntry(2);
  Gui_ClearSeen();
  Gui_ExpectMessage("Delete Record", IDYES);
  Gui_ExpectMessage("Delete Record");
  Record_Delete('X');
  Page_Load('X');
  EXPECT_EQ(Gui_MessageTexts(),
            (std::vector<std::string>{
                "Are you sure you want to delete this record?",
                "The record could not be deleted: the table file could not "
                "be read."}));
  EXPECT_EQ(ListEntries(),
            (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(ListSelection(), 2);
}

// Find lists nothing of a record it could not read and says how many there
// were; the sections it opens itself are searched as before.
TEST_F(UnreadTest, FindCountsTheRecordsItCouldNotRead) {
  Seed('X', {{{"KEYWORD", "Acme card"}, {"BANK", "Acme"}},
             {{"KEYWORD", "Acme gold"}, {"BANK", "Acme"}}});
  Seed('V', {{{"KEYWORD", "Acme one"}}, {{"KEYWORD", "Acme two"}}});
  Section_Activate('V');
  CutRecords('V', 1);
  long unreadable = -1;
  std::vector<SearchHit> hits = Find_Search("acme", &unreadable);
  EXPECT_EQ(unreadable, 1);
  std::vector<std::string> keywords;
  for (const SearchHit &hit : hits) keywords.push_back(hit.keyword);
  EXPECT_EQ(keywords,
            (std::vector<std::string>{"Acme one", "Acme card", "Acme gold"}));
  EXPECT_EQ(Find_UnreadLine(3), "3 records could not be read.");
  EXPECT_EQ(Find_UnreadLine(1), "1 record could not be read.");
  EXPECT_EQ(Find_UnreadLine(0), "");
}

// The dialog's list ends with the count, a line that shows no record.
TEST_F(UnreadTest, TheFindDialogEndsItsResultsWithTheCount) {
  Seed('V', {{{"KEYWORD", "Acme one"}}, {{"KEYWORD", "Acme two"}}});
  Section_Activate('V');
  CutRecords('V', 1);
  std::vector<std::string> lines;
  DialogAction find;
  find.caption = "Find";
  find.texts = {{IDC_FIND_TEXT, "acme"}};
  find.before = [&](HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, IDC_FIND_GO, 0);
    HWND list = GetDlgItem(dialog, IDC_FIND_RESULTS);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[256] = {};
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    SendMessageA(list, LB_SETCURSEL, count - 1, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_RESULTS, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
  };
  find.button = IDCANCEL;
  Gui_Expect(find);
  Find_Run();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("WWW: Acme one", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "1 record could not be read.");
  EXPECT_EQ(Gui_PendingActions(), 0u);
}

// A rollback journal left beside a table that no longer fits it (the table
// was changed again since) is kept aside by the open and told once, with
// the kept file's name; the records stay as the table has them.
TEST_F(UnreadTest, AJournalKeptAsideAtTheOpenIsToldOnce) {
  Seed('^', {{{"KEYWORD", "Ann"}, {"L_NAME", "first"}},
             {{"KEYWORD", "Bob"}, {"L_NAME", "first"}}});
  const std::string journal = TableName('^') + ".JR$";
  std::string held;
  {
    // A writer's rewrites of durable records, its journal taken while it
    // still holds entries (as a kill would leave it).
    DATA4 *table = d4open(&Engine, TableName('^').c_str());
    ASSERT_NE(table, nullptr);
    for (long n = 1; n <= 2; ++n) {
      ASSERT_EQ(d4go(table, n), 0);
      f4assign(d4field(table, "L_NAME"), "second");
    }
    ASSERT_EQ(d4go(table, 1), 0);
    held = ReadAll(journal);
    ASSERT_EQ(d4close(table), 0);
  }
  ASSERT_GT(held.size(), 0u);
  {
    // Changed once more since: the journal no longer fits the records.
    DATA4 *table = d4open(&Engine, TableName('^').c_str());
    ASSERT_NE(table, nullptr);
    for (long n = 1; n <= 2; ++n) {
      ASSERT_EQ(d4go(table, n), 0);
      f4assign(d4field(table, "L_NAME"), "third");
    }
    ASSERT_EQ(d4close(table), 0);
  }
  ASSERT_TRUE(WriteAll(journal, held));
  Gui_ClearSeen();
  Gui_ExpectMessage("Section Changes");
  Section_Activate('^');
  const std::string kept =
      std::string("PHONE") + std::to_string(ACCOUNT) + ".JR$.kept";
  EXPECT_EQ(Gui_MessageTexts(),
            (std::vector<std::string>{
                "The Phone Numbers section had unfinished changes from an "
                "earlier run that no longer fit its table. They were not "
                "applied and have been kept in " +
                kept + "."}));
  EXPECT_EQ(Text('^', IDC_PHONE_L_NAME), "third");
  Section_Deactivate('^');
  Section_Activate('^');
  EXPECT_EQ(Gui_MessageTexts().size(), 1u);
  Section_Deactivate('^');
  CurrentSection = SECTION_NONE;
  EXPECT_TRUE(std::filesystem::exists(AppDir() + std::to_string(ACCOUNT) +
                                      "\\" + kept));
  for (const PageRecord &r : ReadBack('^'))
    EXPECT_EQ(Trimmed(r.at("L_NAME")), "third");
}
