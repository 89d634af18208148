// The keyword list and the record commands: fill order, seek, Add Record
// with its "Keyword / Title" dialog, Delete Record and Compact Section.
#include "resources/ids_pages.h"
#include "storage/osfile.h"
#include "tests/gui/pages_fixture.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

DialogAction KeywordAnswer(const std::string &keyword, int button = IDOK) {
  DialogAction action;
  action.caption = "Keyword / Title";
  action.texts = {{IDC_KEYWORD_TEXT, keyword}};
  action.button = button;
  return action;
}

// A full disk under the WWW table of the fixture's account alone.
bool FailWwwWrites(const char *, const std::string &path) {
  std::string lower = path;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("www7.") == std::string::npos;
}

// The pixels of the keyword list's face, drawn anew.
std::string ListFacePixels() {
  RedrawWindow(KeywordList, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT r = {0, 0, 0, 0};
  GetClientRect(KeywordList, &r);
  HDC window = GetDC(KeywordList);
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, r.right, r.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right, r.bottom, window, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = r.right;
  info.biHeight = r.bottom;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::string pixels(static_cast<size_t>(r.right) * r.bottom * 4, '\0');
  GetDIBits(memory, bitmap, 0, r.bottom, &pixels[0],
            reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(KeywordList, window);
  return pixels;
}

}  // namespace

// A section of many records, stored out of keyword order: the list holds
// every keyword once, in tag order, after the first fill and after the
// section is shown again; an entry chosen anywhere in it shows its own
// record.
TEST_F(PagesTest, AListOfManyRecordsHoldsEveryKeywordInOrder) {
  const int count = 1500;
  std::vector<PageRecord> records;
  std::vector<std::string> expected;
  char text[40];
  for (int i = 0; i < count; ++i) {
    const int n = (i * 7919) % count;  // 7919 is prime: each n once
    std::snprintf(text, sizeof text, "Mailbox %05d", n);
    PageRecord record = {{"KEYWORD", text}};
    std::snprintf(text, sizeof text, "Provider of %05d", n);
    record["PROVIDER"] = text;
    records.push_back(record);
    std::snprintf(text, sizeof text, "Mailbox %05d", i);
    expected.push_back(text);
  }
  Seed('W', records);
  for (int pass = 0; pass < 2; ++pass) {
    Section_Activate('W');
    EXPECT_EQ(ListEntries(), expected);
    EXPECT_EQ(ListSelection(), 0);
    EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), "Provider of 00000");
    for (int index : {1, count / 2, count - 1}) {
      ChooseEntry(index);
      std::snprintf(text, sizeof text, "Provider of %05d", index);
      EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), text) << index;
    }
    Section_Deactivate('W');
  }
  CurrentSection = SECTION_NONE;
}

// After a fill the list is drawn again: its face follows the entry
// chosen, after a fill of many entries and after one of few.
TEST_F(PagesTest, TheListIsDrawnAgainAfterAFill) {
  std::vector<PageRecord> many;
  char keyword[40];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(keyword, sizeof keyword, "Entry %03d", i);
    many.push_back({{"KEYWORD", keyword}});
  }
  Seed('W', many);
  Seed('X', {{{"KEYWORD", "Alpha"}}, {{"KEYWORD", "Omega Omega Omega"}}});
  const struct {
    SectionCode code;
    int entries;
  } kCases[] = {{'W', 300}, {'X', 2}};
  for (const auto &c : kCases) {
    Section_Activate(c.code);
    ASSERT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0), c.entries);
    const std::string first = ListFacePixels();
    SendMessageA(KeywordList, CB_SETCURSEL, c.entries - 1, 0);
    // (Compared as truths: a failure would print every pixel.)
    EXPECT_TRUE(ListFacePixels() != first) << c.code;
    SendMessageA(KeywordList, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(ListFacePixels() == first) << c.code;
    Section_Deactivate(c.code);
  }
  CurrentSection = SECTION_NONE;
}

// Keys compare by byte value: capitals before small letters, a shorter key
// before a longer one it starts, records marked deleted left out.
TEST_F(PagesTest, ListFollowsTheTagOrder) {
  Seed('V', {{{"KEYWORD", "apple"}, {"URL", "a.example"}},
             {{"KEYWORD", "Zebra"}, {"URL", "z.example"}},
             {{"KEYWORD", "gone"}, {"URL", "g.example"}},
             {{"KEYWORD", "Zeb"}, {"URL", "zb.example"}},
             {{"KEYWORD", "_under"}, {"URL", "u.example"}}});
  MarkDeleted('V', {3});
  Section_Activate('V');
  EXPECT_EQ(ListEntries(),
            (std::vector<std::string>{"Zeb", "Zebra", "_under", "apple"}));
  EXPECT_EQ(ListSelection(), 0);
  EXPECT_EQ(Text('V', IDC_WWW_URL), "zb.example");
  // Entries carry the keyword's trailing blanks, as the field holds them.
  char entry[100] = {0};
  SendMessageA(KeywordList, CB_GETLBTEXT, 0, (LPARAM)entry);
  EXPECT_EQ(std::string(entry), "Zeb" + std::string(46, ' '));
  ChooseEntry(3);
  EXPECT_EQ(Text('V', IDC_WWW_URL), "a.example");
  ChooseEntry(1);
  EXPECT_EQ(Text('V', IDC_WWW_URL), "z.example");
}

// Equal keywords both appear; either entry shows the first of them.
TEST_F(PagesTest, EqualKeywordsShowTheFirstOfThem) {
  Seed('W', {{{"KEYWORD", "Same"}, {"PROVIDER", "first"}},
             {{"KEYWORD", "Same"}, {"PROVIDER", "second"}},
             {{"KEYWORD", "Other"}, {"PROVIDER", "other"}}});
  Section_Activate('W');
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Other", "Same", "Same"}));
  ChooseEntry(2);
  EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), "first");
  ChooseEntry(1);
  EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), "first");
}

// A seek for a keyword no longer there shows the next greater one, or a
// blank page past the last; a prefix finds its record.
TEST_F(PagesTest, SeekFindsPrefixesAndTheNextGreaterKeyword) {
  Seed('Z', {{{"KEYWORD", "Alpha"}, {"PRODUCT", "A"}},
             {{"KEYWORD", "Gamma"}, {"PRODUCT", "G"}}});
  Section_Activate('Z');
  Record_Seek('Z', "Gam");
  EXPECT_EQ(Text('Z', IDC_SN_PRODUCT), "G");
  Record_Seek('Z', "Beta");
  EXPECT_EQ(Text('Z', IDC_SN_PRODUCT), "G");
  Record_Seek('Z', "Omega");
  EXPECT_EQ(Text('Z', IDC_SN_PRODUCT), "");
  Record_Seek('Z', "Alpha");
  EXPECT_EQ(Text('Z', IDC_SN_PRODUCT), "A");
}

// Add Record: the keyword goes to its place in the list and is selected;
// the page is blank, writable, with the focus in its first control; what
// is typed is stored in the new record by the next save.
TEST_F(PagesTest, AddRecordPutsTheKeywordInPlaceAndStoresThePage) {
  Seed('[', {{{"KEYWORD", "Alpha Bank"}, {"BANK_NAME", "Alpha"}},
             {{"KEYWORD", "Zulu Bank"}, {"BANK_NAME", "Zulu"}}});
  Section_Activate('[');
  EXPECT_EQ(Text('[', IDC_BANK_BANK_NAME), "Alpha");
  // The main window's order: save, add, load.
  Page_Save('[');
  Gui_Expect(KeywordAnswer("Middle Bank"));
  Record_Add('[');
  Page_Load('[');
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{
                               "Alpha Bank", "Middle Bank", "Zulu Bank"}));
  EXPECT_EQ(ListSelection(), 1);
  const PageLayout *layout = Page_Layout('[');
  for (int i = 0; i < layout->count; ++i) {
    EXPECT_EQ(Text('[', layout->bindings[i].controlId), "");
    EXPECT_FALSE(ReadOnly('[', layout->bindings[i].controlId));
  }
  EXPECT_EQ(GetFocus(), Control('[', IDC_BANK_BANK_NAME));
  SetText('[', IDC_BANK_BANK_NAME, "Middle");
  SetText('[', IDC_BANK_PASSWORD, "pin 1234");
  Page_Save('[');
  EXPECT_TRUE(ReadOnly('[', IDC_BANK_BANK_NAME));
  // Choosing the new entry again shows the new record.
  ChooseEntry(1);
  EXPECT_EQ(Text('[', IDC_BANK_BANK_NAME), "Middle");
  Section_Deactivate('[');
  const std::vector<PageRecord> stored = ReadBack('[');
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(Trimmed(stored[2].at("KEYWORD")), "Middle Bank");
  EXPECT_EQ(Trimmed(stored[2].at("BANK_NAME")), "Middle");
  EXPECT_EQ(Trimmed(stored[2].at("PASSWORD")),
            Text_Scramble("pin 1234", ACCOUNT));
  EXPECT_EQ(Trimmed(stored[0].at("BANK_NAME")), "Alpha");
  CurrentSection = SECTION_NONE;
}

// A new record whose first write fails is not lost in silence: the save
// reports it and keeps the page; the keyword stays listed, and the next
// save appends the record again with everything typed.
TEST_F(PagesTest, ANewRecordWhoseWriteFailsIsAppendedAgainAtTheNextSave) {
  Seed('V', {{{"KEYWORD", "Alpha"}, {"URL", "a.example"}}});
  Section_Activate('V');
  Gui_Expect(KeywordAnswer("Beta"));
  Record_Add('V');
  Page_Load('V');
  ASSERT_EQ(ListEntries(), (std::vector<std::string>{"Alpha", "Beta"}));
  SetText('V', IDC_WWW_URL, "b.example");
  Os_SetFaultHook(FailWwwWrites);
  EXPECT_EQ(Page_Save('V'), e4write);
  EXPECT_EQ(Page_Save('V'), e4write);  // tried again, still full
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(Page_UnsavedKeyword('V'), "Beta");
  EXPECT_FALSE(ReadOnly('V', IDC_WWW_URL));
  EXPECT_EQ(Text('V', IDC_WWW_URL), "b.example");
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Alpha", "Beta"}));
  // Stored; the index, which could not follow the failed write, may be
  // left to be made again at the next open.
  const int rc = Page_Save('V');
  EXPECT_TRUE(rc == 0 || rc == e4index) << rc;
  EXPECT_TRUE(ReadOnly('V', IDC_WWW_URL));
  EXPECT_EQ(Page_UnsavedKeyword('V'), "");
  Section_Deactivate('V');
  CurrentSection = SECTION_NONE;
  const std::vector<PageRecord> stored = ReadBack('V');
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(Trimmed(stored[1].at("KEYWORD")), "Beta");
  EXPECT_EQ(Trimmed(stored[1].at("URL")), "b.example");
}

// Delete Record whose mark cannot be written says so, and the list and the
// record shown are those of the table.
TEST_F(PagesTest, ADeleteThatCannotBeWrittenIsToldAndChangesNothing) {
  Seed('V', {{{"KEYWORD", "Alpha"}, {"URL", "a"}},
             {{"KEYWORD", "Beta"}, {"URL", "b"}}});
  Section_Activate('V');
  ChooseEntry(1);
  Gui_ExpectMessage("Delete Record", IDYES);
  Gui_ExpectMessage("Delete Record");
  Os_SetFaultHook(FailWwwWrites);
  Record_Delete('V');
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Gui_MessageTexts().size(), 2u);
  EXPECT_EQ(Gui_MessageTexts()[1],
            "The record could not be deleted: the table file could not be "
            "written (the disk may be full, or the file write-protected).");
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Alpha", "Beta"}));
  Section_Deactivate('V');
  CurrentSection = SECTION_NONE;
  for (const PageRecord &r : ReadBack('V')) EXPECT_EQ(r.at("*DELETED"), "0");
}

// An equal keyword goes after the ones already there, as in the tag.
TEST_F(PagesTest, AddRecordWithAnExistingKeywordGoesAfterIt) {
  Seed(']', {{{"KEYWORD", "Todo"}, {"NOTES", "old"}}});
  Section_Activate(']');
  Gui_Expect(KeywordAnswer("Todo"));
  Record_Add(']');
  Page_Load(']');
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Todo", "Todo"}));
  EXPECT_EQ(ListSelection(), 1);
  Section_Deactivate(']');
  EXPECT_EQ(ReadBack(']').size(), 2u);
  CurrentSection = SECTION_NONE;
}

// An empty keyword becomes Untitled_ and the low 16 bits of the tick count.
TEST_F(PagesTest, EmptyKeywordBecomesUntitled) {
  Section_Activate('\\');
  Gui_Expect(KeywordAnswer(""));
  Record_Add('\\');
  Page_Load('\\');
  const std::vector<std::string> entries = ListEntries();
  ASSERT_EQ(entries.size(), 1u);
  const std::string &title = entries[0];
  ASSERT_EQ(title.rfind("Untitled_", 0), 0u) << title;
  const std::string digits = title.substr(9);
  ASSERT_FALSE(digits.empty());
  ASSERT_LE(digits.size(), 5u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_TRUE(digits == "0" || digits[0] != '0') << "no leading zeros";
  EXPECT_LE(std::atol(digits.c_str()), 65535);
  Section_Deactivate('\\');
  const std::vector<PageRecord> stored = ReadBack('\\');
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(Trimmed(stored[0].at("KEYWORD")), title);
  CurrentSection = SECTION_NONE;
}

// Cancel, Esc and the close box add nothing; the page is reloaded from the
// record that was current.
TEST_F(PagesTest, CancelledKeywordDialogAddsNothing) {
  Seed('V', {{{"KEYWORD", "Only"}, {"URL", "only.example"}}});
  Section_Activate('V');
  DialogAction esc = KeywordAnswer("typed");
  esc.button = 0;
  esc.before = [](HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_KEYWORD_TEXT);
    PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  };
  DialogAction closeBox = KeywordAnswer("typed");
  closeBox.button = 0;
  closeBox.before = [](HWND dialog) {
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  const DialogAction answers[] = {KeywordAnswer("typed", IDCANCEL), esc,
                                  closeBox};
  for (const DialogAction &answer : answers) {
    Page_SetEditable('V', true);
    SetText('V', IDC_WWW_URL, "edited");
    Page_Save('V');
    Gui_Expect(answer);
    Record_Add('V');
    EXPECT_EQ(Gui_PendingActions(), 0u);
    Page_Load('V');
    EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Only"}));
    EXPECT_EQ(Text('V', IDC_WWW_URL), "edited");
    EXPECT_TRUE(ReadOnly('V', IDC_WWW_URL));
  }
  Section_Deactivate('V');
  EXPECT_EQ(ReadBack('V').size(), 1u);
  CurrentSection = SECTION_NONE;
}

// The keyword takes at most 49 characters, as typed (blanks kept).
TEST_F(PagesTest, KeywordDialogTakesFortyNineCharacters) {
  Section_Activate('Y');
  DialogAction typed = KeywordAnswer("");
  typed.before = [](HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_KEYWORD_TEXT);
    for (char c : std::string(" lead") + std::string(55, 'k'))
      SendMessageA(edit, WM_CHAR, (WPARAM)c, 1);
  };
  Gui_Expect(typed);
  Record_Add('Y');
  EXPECT_EQ(std::string(NewKeyword), " lead" + std::string(44, 'k'));
  Section_Deactivate('Y');
  CurrentSection = SECTION_NONE;
}

// Yes deletes the shown record: its entry leaves the list, the first
// record is shown, the table still counts the marked record.
TEST_F(PagesTest, DeleteRecordMarksTheShownRecord) {
  Seed('X', {{{"KEYWORD", "Amex"}, {"CARD_NUM", "3400"}},
             {{"KEYWORD", "Visa"}, {"CARD_NUM", "4111"}},
             {{"KEYWORD", "Master"}, {"CARD_NUM", "5500"}}});
  Section_Activate('X');
  ChooseEntry(2);  // Visa
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "4111");
  Gui_ExpectMessage("Delete Record", IDYES);
  Record_Delete('X');
  Page_Load('X');
  ASSERT_EQ(Gui_Seen().size(), 1u);
  EXPECT_EQ(Gui_Seen()[0].text, "Are you sure you want to delete this record?");
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Amex", "Master"}));
  EXPECT_EQ(ListSelection(), 0);
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "3400");
  Section_Deactivate('X');
  const std::vector<PageRecord> stored = ReadBack('X');
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].at("*DELETED"), "1");
  EXPECT_EQ(stored[0].at("*DELETED"), "0");
  EXPECT_EQ(stored[2].at("*DELETED"), "0");
  // The marked record stays out of the list at the next activation.
  Section_Activate('X');
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Amex", "Master"}));
}

// No keeps list and table; the page is reloaded, dropping an unsaved edit.
TEST_F(PagesTest, DeleteRecordAnsweredNoChangesNothing) {
  Seed('X', {{{"KEYWORD", "Amex"}, {"CARD_NUM", "3400"}},
             {{"KEYWORD", "Visa"}, {"CARD_NUM", "4111"}}});
  Section_Activate('X');
  ChooseEntry(1);
  Page_SetEditable('X', true);
  SetText('X', IDC_CC_CARD_NUM, "unsaved");
  Gui_ExpectMessage("Delete Record", IDNO);
  Record_Delete('X');
  Page_Load('X');
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"Amex", "Visa"}));
  EXPECT_EQ(ListSelection(), 1);
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "4111");
  Section_Deactivate('X');
  const std::vector<PageRecord> stored = ReadBack('X');
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].at("*DELETED"), "0");
  EXPECT_EQ(Trimmed(stored[1].at("CARD_NUM")), "4111");
  CurrentSection = SECTION_NONE;
}

// Deleting the only record leaves an empty list and a blank page.
TEST_F(PagesTest, DeletingTheOnlyRecordLeavesABlankPage) {
  Seed('^', {{{"KEYWORD", "Mum"}, {"H_PHONE", "555 0100"}}});
  Section_Activate('^');
  EXPECT_EQ(Text('^', IDC_PHONE_H_PHONE), "555 0100");
  Gui_ExpectMessage("Delete Record", IDYES);
  Record_Delete('^');
  Page_Load('^');
  EXPECT_TRUE(ListEntries().empty());
  EXPECT_EQ(Text('^', IDC_PHONE_H_PHONE), "");
  Section_Deactivate('^');
  const std::vector<PageRecord> stored = ReadBack('^');
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].at("*DELETED"), "1");
  CurrentSection = SECTION_NONE;
}

// With two marked records before the shown one in the file, compaction
// leaves the shown record current: the next save writes into it.
TEST_F(PagesTest, CompactKeepsTheShownRecordCurrent) {
  Seed('V', {{{"KEYWORD", "A"}, {"URL", "a"}},
             {{"KEYWORD", "B"}, {"URL", "b"}},
             {{"KEYWORD", "C"}, {"URL", "c"}},
             {{"KEYWORD", "D"}, {"URL", "d"}, {"NOTES", "note of d"}},
             {{"KEYWORD", "E"}, {"URL", "e"}}});
  MarkDeleted('V', {2, 3});
  Section_Activate('V');
  ChooseEntry(1);  // D, record 4 in the file
  ASSERT_EQ(Text('V', IDC_WWW_URL), "d");
  Page_Save('V');
  Gui_ExpectMessage("Section Info");
  Section_Compact('V');
  ASSERT_EQ(Gui_MessageTexts(),
            (std::vector<std::string>{"Section successfully compacted."}));
  EXPECT_EQ(d4recNo(Section_State('V')->table), 2);
  EXPECT_EQ(Text('V', IDC_WWW_URL), "d");
  EXPECT_EQ(ListEntries(), (std::vector<std::string>{"A", "D", "E"}));
  Page_SetEditable('V', true);
  SetText('V', IDC_WWW_URL, "d2");
  Page_Save('V');
  Section_Deactivate('V');
  const std::vector<PageRecord> stored = ReadBack('V');
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(Trimmed(stored[0].at("URL")), "a");
  EXPECT_EQ(Trimmed(stored[1].at("KEYWORD")), "D");
  EXPECT_EQ(Trimmed(stored[1].at("URL")), "d2");
  EXPECT_EQ(stored[1].at("NOTES"), "note of d");
  EXPECT_EQ(Trimmed(stored[2].at("URL")), "e");
  CurrentSection = SECTION_NONE;
}

// A pack that fails before it replaced the table renumbered nothing: the
// shown record stays current, and the next save writes into it, not into
// the record that took its number in the packed form.
TEST_F(PagesTest, CompactThatFailsKeepsTheShownRecordWhereItWas) {
  Seed('V', {{{"KEYWORD", "A"}, {"URL", "a"}},
             {{"KEYWORD", "B"}, {"URL", "b"}},
             {{"KEYWORD", "C"}, {"URL", "c"}},
             {{"KEYWORD", "D"}, {"URL", "d"}},
             {{"KEYWORD", "E"}, {"URL", "e"}}});
  MarkDeleted('V', {2, 3});
  Section_Activate('V');
  ChooseEntry(1);  // D, record 4 in the file
  Page_Save('V');
  Gui_ExpectMessage("Section Info");
  Os_SetFaultHook(FailWwwWrites);
  Section_Compact('V');
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Gui_MessageTexts(),
            (std::vector<std::string>{
                "This section could not be compacted because an unknown "
                "error occurred."}));
  EXPECT_EQ(d4recNo(Section_State('V')->table), 4);
  Page_SetEditable('V', true);
  SetText('V', IDC_WWW_URL, "d2");
  const int rc = Page_Save('V');
  EXPECT_TRUE(rc == 0 || rc == e4index) << rc;
  Section_Deactivate('V');
  CurrentSection = SECTION_NONE;
  const std::vector<PageRecord> stored = ReadBack('V');
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(Trimmed(stored[1].at("URL")), "b");
  EXPECT_EQ(stored[1].at("*DELETED"), "1");
  EXPECT_EQ(Trimmed(stored[3].at("KEYWORD")), "D");
  EXPECT_EQ(Trimmed(stored[3].at("URL")), "d2");
}

// A section that never held a record: no message, nothing changed; one
// whose records are all marked is emptied, with the message.
TEST_F(PagesTest, CompactOfAnEmptySection) {
  Section_Activate('Z');
  Section_Compact('Z');
  EXPECT_TRUE(Gui_Seen().empty());
  Section_Deactivate('Z');

  Seed('Z', {{{"KEYWORD", "Old"}}});
  MarkDeleted('Z', {1});
  Section_Activate('Z');
  EXPECT_TRUE(ListEntries().empty());
  Gui_ExpectMessage("Section Info");
  Section_Compact('Z');
  EXPECT_EQ(Gui_MessageTexts(),
            (std::vector<std::string>{"Section successfully compacted."}));
  Page_Save('Z');
  Section_Deactivate('Z');
  EXPECT_TRUE(ReadBack('Z').empty());
  CurrentSection = SECTION_NONE;
}

// Activation shows the page and checks its Navigation item; deactivation
// hides and unchecks; switching to the same section shows its first record.
TEST_F(PagesTest, ActivationShowsThePageAndMarksTheNavigationItem) {
  Seed('W', {{{"KEYWORD", "First"}, {"PROVIDER", "one"}},
             {{"KEYWORD", "Second"}, {"PROVIDER", "two"}}});
  Section_Activate('W');
  EXPECT_EQ(CurrentSection, 'W');
  EXPECT_TRUE(IsWindowVisible(Page('W')));
  EXPECT_TRUE(Gui_MenuChecked(Section_Info('W')->navCommand));
  EXPECT_TRUE(Gui_MenuEnabled(40006));
  ChooseEntry(1);
  EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), "two");
  Page_Save('W');
  Section_Deactivate('W');
  EXPECT_FALSE(IsWindowVisible(Page('W')));
  EXPECT_FALSE(Gui_MenuChecked(Section_Info('W')->navCommand));
  EXPECT_FALSE(Section_IsOpen('W'));
  EXPECT_FALSE(Gui_MenuEnabled(40006));
  Section_Activate('W');
  EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), "one");
  EXPECT_EQ(ListSelection(), 0);
  Section_Deactivate('W');
  Section_Activate('\\');
  EXPECT_TRUE(Gui_MenuChecked(Section_Info('\\')->navCommand));
  EXPECT_FALSE(Gui_MenuChecked(Section_Info('W')->navCommand));
  EXPECT_TRUE(IsWindowVisible(Page('\\')));
  EXPECT_FALSE(IsWindowVisible(Page('W')));
}

// The "Keyword / Title" dialog as the person sees it.
TEST_F(PagesTest, KeywordDialogShowsItsTexts) {
  Section_Activate('V');
  std::string caption, explanation, label, ok, cancel, shot;
  bool focusInEdit = false;
  DialogAction look = KeywordAnswer("", IDCANCEL);
  look.before = [&](HWND dialog) {
    caption = Gui_WindowText(dialog);
    ok = Gui_ItemText(dialog, IDOK);
    cancel = Gui_ItemText(dialog, IDCANCEL);
    focusInEdit = GetFocus() == GetDlgItem(dialog, IDC_KEYWORD_TEXT);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const std::string text = Gui_WindowText(child);
      if (text.rfind("Every new record", 0) == 0) explanation = text;
      if (text == "Keyword/Title:") label = text;
    }
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    shot = Gui_SaveScreenshot(dialog, "keyword_dialog");
  };
  Gui_Expect(look);
  EXPECT_FALSE(Keyword_Ask());
  EXPECT_EQ(caption, "Keyword / Title");
  EXPECT_EQ(explanation,
            "Every new record will require a keyword/title.  This keyword "
            "will appear in the popup list.  Keywords are used for navigating "
            "through records, and must be unique... for example:  \"My Visa "
            "Card\", or \"My Web Site\".");
  EXPECT_EQ(label, "Keyword/Title:");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Cancel");
  EXPECT_TRUE(focusInEdit);
  EXPECT_NE(shot, "");
  EXPECT_TRUE(ListEntries().empty());
  Section_Deactivate('V');
  CurrentSection = SECTION_NONE;
}
