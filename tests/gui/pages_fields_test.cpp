// Loading and saving the pages: fields at their limits, passwords masked
// and plain, viewing a record that another tool filled to the full width,
// passwords whose stored form would not read back, read-only and writable.
#include "resources/ids_pages.h"
#include "tests/gui/pages_fixture.h"

#include <cstring>

namespace {

// A text of n characters that differs from field to field.
std::string Filler(size_t n, char first) {
  std::string text;
  for (size_t i = 0; i < n; ++i)
    text.push_back(static_cast<char>('a' + (first + i) % 26));
  text[0] = static_cast<char>('A' + first % 26);
  return text;
}

}  // namespace

// Every field of every page, filled to its binding's limit, is stored in
// full (the password scrambled) and shown again unchanged by the next load.
TEST_F(PagesTest, EveryFieldRoundTripsAtItsLimit) {
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    SCOPED_TRACE(std::string("section ") + static_cast<char>(code));
    const PageLayout *layout = Page_Layout(code);
    Seed(code, {{{"KEYWORD", "Full"}}});
    Section_Activate(code);
    ASSERT_TRUE(Section_IsOpen(code));
    Page_SetEditable(code, true);
    std::vector<std::string> typed;
    for (int i = 0; i < layout->count; ++i) {
      const PageBinding &b = layout->bindings[i];
      typed.push_back(Filler(b.limit, static_cast<char>(i)));
      SetText(code, b.controlId, typed.back());
    }
    Page_Save(code);
    Section_Deactivate(code);

    const std::vector<PageRecord> stored = ReadBack(code);
    ASSERT_EQ(stored.size(), 1u);
    for (int i = 0; i < layout->count; ++i) {
      const PageBinding &b = layout->bindings[i];
      const std::string expected =
          b.scrambled ? Text_Scramble(typed[i].c_str(), ACCOUNT) : typed[i];
      EXPECT_EQ(Trimmed(stored[0].at(b.field)), expected) << b.field;
    }
    EXPECT_EQ(Trimmed(stored[0].at("KEYWORD")), "Full");

    Section_Activate(code);
    for (int i = 0; i < layout->count; ++i)
      EXPECT_EQ(Text(code, layout->bindings[i].controlId), typed[i])
          << layout->bindings[i].field;
    Section_Deactivate(code);
  }
  CurrentSection = SECTION_NONE;
}

// Typed or pasted, a control takes at most its limit: 60 characters typed
// into the WWW user id keep 49, and the 49 are stored.
TEST_F(PagesTest, TypingOrPastingStopsAtTheLimit) {
  Seed('V', {{{"KEYWORD", "Site"}}});
  Section_Activate('V');
  Page_SetEditable('V', true);
  Type(Control('V', IDC_WWW_USER_ID), std::string(60, 'u'));
  EXPECT_EQ(Text('V', IDC_WWW_USER_ID), std::string(49, 'u'));

  const std::string note(5200, 'n');
  ASSERT_TRUE(OpenClipboard(MainWindow));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, note.size() + 1);
  std::memcpy(GlobalLock(memory), note.c_str(), note.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  SendMessageA(Control('V', IDC_WWW_NOTES), WM_PASTE, 0, 0);
  EXPECT_EQ(Text('V', IDC_WWW_NOTES).size(), 5119u);

  Page_Save('V');
  Section_Deactivate('V');
  const std::vector<PageRecord> stored = ReadBack('V');
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(Trimmed(stored[0].at("USER_ID")), std::string(49, 'u'));
  EXPECT_EQ(stored[0].at("NOTES"), std::string(5119, 'n'));
  CurrentSection = SECTION_NONE;
}

// The same typed password is stored as the same bytes whether the page
// masks it or not; trailing blanks go, leading blanks stay.
TEST_F(PagesTest, MaskedAndPlainPasswordsStoreTheSameBytes) {
  const struct {
    SectionCode code;
    int control;
  } pages[] = {{'V', IDC_WWW_PASSWORD},
               {'W', IDC_MAIL_PASSWORD},
               {'[', IDC_BANK_PASSWORD}};
  for (const auto &p : pages) {
    SCOPED_TRACE(std::string("section ") + static_cast<char>(p.code));
    std::string bytes[2];
    for (int hide = 0; hide <= 1; ++hide) {
      HidePasswords = hide;
      Seed(p.code, {{{"KEYWORD", "K" + std::to_string(hide)}}});
      Section_Activate(p.code);
      // Show the record just added (the second in tag order when hide is 1).
      Record_Seek(p.code, ("K" + std::to_string(hide)).c_str());
      EXPECT_EQ(
          SendMessageA(Control(p.code, p.control), EM_GETPASSWORDCHAR, 0, 0),
          hide ? '*' : 0);
      Page_SetEditable(p.code, true);
      SetText(p.code, p.control, "  Open Sesame 1!  ");
      Page_Save(p.code);
      EXPECT_EQ(Text(p.code, p.control), "  Open Sesame 1!  ");
      Section_Deactivate(p.code);
      const std::vector<PageRecord> stored = ReadBack(p.code);
      ASSERT_EQ(stored.size(), static_cast<size_t>(hide + 1));
      bytes[hide] = stored[hide].at("PASSWORD");
    }
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_EQ(Trimmed(bytes[0]), Text_Scramble("  Open Sesame 1!", ACCOUNT));
    // A load after the option changed shows at once in the new form.
    HidePasswords = 0;
    Section_Activate(p.code);
    EXPECT_EQ(
        SendMessageA(Control(p.code, p.control), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(Text(p.code, p.control), "  Open Sesame 1!");
    HidePasswords = 1;
    Page_Load(p.code);
    EXPECT_EQ(
        SendMessageA(Control(p.code, p.control), EM_GETPASSWORDCHAR, 0, 0),
        '*');
    Section_Deactivate(p.code);
  }
  CurrentSection = SECTION_NONE;
}

// Viewing a record and moving on never changes it: a field another xBase
// tool filled to its full width and a memo longer than 5,119 characters
// stay whole until the person edits them.
TEST_F(PagesTest, ViewingNeverChangesARecord) {
  const std::string url(1024, 'w');
  const std::string user(50, 'u');
  const std::string memo = std::string(6000, 'm') + "\r\nend";
  Seed('V', {{{"KEYWORD", "Wide"},
              {"URL", url},
              {"USER_ID", user},
              {"NOTES", memo}}});
  Section_Activate('V');
  EXPECT_EQ(Text('V', IDC_WWW_URL).size(), 1023u);
  EXPECT_EQ(Text('V', IDC_WWW_USER_ID).size(), 49u);
  EXPECT_EQ(Text('V', IDC_WWW_NOTES).size(), 5119u);
  Page_Save('V');
  Page_SetEditable('V', true);  // Edit Record, then nothing typed
  Page_Save('V');
  Section_Deactivate('V');
  std::vector<PageRecord> stored = ReadBack('V');
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].at("URL"), url);
  EXPECT_EQ(stored[0].at("USER_ID"), user);
  EXPECT_EQ(stored[0].at("NOTES"), memo);

  // Editing one field stores that one; the others stay whole.
  Section_Activate('V');
  Page_SetEditable('V', true);
  SetText('V', IDC_WWW_USER_ID, "someone");
  Page_Save('V');
  Section_Deactivate('V');
  stored = ReadBack('V');
  EXPECT_EQ(Trimmed(stored[0].at("USER_ID")), "someone");
  EXPECT_EQ(stored[0].at("URL"), url);
  EXPECT_EQ(stored[0].at("NOTES"), memo);
  CurrentSection = SECTION_NONE;
}

// A password whose scrambled form would not read back unchanged is not
// stored: the person is told, and the password stored before stays (on the
// page too).
TEST_F(PagesTest, PasswordThatCannotBeKeptIsRefused) {
  Seed('V',
       {{{"KEYWORD", "Site"}, {"PASSWORD", Text_Scramble("before", ACCOUNT)}}});
  Section_Activate('V');
  EXPECT_EQ(Text('V', IDC_WWW_PASSWORD), "before");
  Page_SetEditable('V', true);
  // For account 7, byte 249 first scrambles to 0, which would end the text.
  SetText('V', IDC_WWW_PASSWORD,
          "\xF9"
          "after");
  SetText('V', IDC_WWW_USER_ID, "kept");
  Gui_ExpectMessage("Password Not Saved");
  Page_Save('V');
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(Text('V', IDC_WWW_PASSWORD), "before");
  Section_Deactivate('V');
  const std::vector<PageRecord> stored = ReadBack('V');
  EXPECT_EQ(Trimmed(stored[0].at("PASSWORD")),
            Text_Scramble("before", ACCOUNT));
  EXPECT_EQ(Trimmed(stored[0].at("USER_ID")), "kept");
  CurrentSection = SECTION_NONE;
}

// Read-only after activation and after every save; writable after Edit
// Record; a save of an unchanged read-only page stores nothing new.
TEST_F(PagesTest, PageIsReadOnlyAfterASaveAndWritableAfterEdit) {
  Seed('X', {{{"KEYWORD", "Card"}, {"CARD_NUM", "4111"}}});
  Section_Activate('X');
  const PageLayout *layout = Page_Layout('X');
  for (int i = 0; i < layout->count; ++i)
    EXPECT_TRUE(ReadOnly('X', layout->bindings[i].controlId));
  Page_SetEditable('X', true);
  for (int i = 0; i < layout->count; ++i)
    EXPECT_FALSE(ReadOnly('X', layout->bindings[i].controlId));
  // Typed keys reach a writable control.
  SetText('X', IDC_CC_CARD_NUM, "");
  Type(Control('X', IDC_CC_CARD_NUM), "5500");
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "5500");
  Page_Save('X');
  for (int i = 0; i < layout->count; ++i)
    EXPECT_TRUE(ReadOnly('X', layout->bindings[i].controlId));
  // A read-only control ignores typing.
  Type(Control('X', IDC_CC_CARD_NUM), "99");
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "5500");
  Section_Deactivate('X');
  EXPECT_EQ(Trimmed(ReadBack('X')[0].at("CARD_NUM")), "5500");
  CurrentSection = SECTION_NONE;
}

// A section with no record: empty list, blank page; a save changes nothing
// on disk.
TEST_F(PagesTest, EmptySectionShowsABlankPageAndSavesNothing) {
  // Leave texts on the page from an earlier record of the same section.
  Seed('^', {{{"KEYWORD", "Old"}, {"L_NAME", "Smith"}}});
  Section_Activate('^');
  EXPECT_EQ(Text('^', IDC_PHONE_L_NAME), "Smith");
  Section_Deactivate('^');
  Section_CreateTables(ACCOUNT);  // nine empty tables again
  Section_Activate('^');
  EXPECT_TRUE(IsWindowVisible(Page('^')));
  EXPECT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0), 0);
  const PageLayout *layout = Page_Layout('^');
  for (int i = 0; i < layout->count; ++i)
    EXPECT_EQ(Text('^', layout->bindings[i].controlId), "")
        << layout->bindings[i].field;
  Page_SetEditable('^', true);
  SetText('^', IDC_PHONE_L_NAME, "Nobody");
  Page_Save('^');
  Page_Load('^');  // no record: the page keeps its texts
  EXPECT_EQ(Text('^', IDC_PHONE_L_NAME), "Nobody");
  Section_Deactivate('^');
  EXPECT_TRUE(ReadBack('^').empty());
  CurrentSection = SECTION_NONE;
}

// A section whose table is not open is never loaded, saved, listed or
// changed, and asks nothing.
TEST_F(PagesTest, SectionWithoutItsTableIsLeftAlone) {
  Seed('Y', {{{"KEYWORD", "Game"}, {"PRODUCT", "Chess"}}});
  Section_Activate('Y');
  EXPECT_EQ(Text('Y', IDC_CDKEY_PRODUCT), "Chess");
  Section_CloseTable('Y');
  ASSERT_FALSE(Section_IsOpen('Y'));
  Page_SetEditable('Y', true);
  SetText('Y', IDC_CDKEY_PRODUCT, "Go");
  Page_Save('Y');
  Page_ReadRecord('Y');
  Page_Load('Y');
  EXPECT_EQ(Text('Y', IDC_CDKEY_PRODUCT), "Go");
  Record_Add('Y');  // would ask for a keyword: the fixture fails on it
  Record_Delete('Y');
  Section_Compact('Y');
  Record_Seek('Y', "Game");
  KeywordList_Fill('Y');
  EXPECT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0), 0);
  Section_Deactivate('Y');
  const std::vector<PageRecord> stored = ReadBack('Y');
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(Trimmed(stored[0].at("PRODUCT")), "Chess");
  EXPECT_EQ(stored[0].at("*DELETED"), "0");
  CurrentSection = SECTION_NONE;
}

// Codes that name no section do nothing.
TEST_F(PagesTest, CodesThatNameNoSectionDoNothing) {
  for (SectionCode code : {-1, 0, int('U'), int('_')}) {
    Page_ReadRecord(code);
    Page_Load(code);
    Page_Save(code);
    Page_SetEditable(code, true);
    Record_Add(code);
    Record_Delete(code);
    Section_Compact(code);
    Section_Top(code);
    Record_Seek(code, "x");
    EXPECT_EQ(Page_Window(code), nullptr);
  }
}

// A section table that cannot be opened: the page shows nothing left from
// an earlier account or record, and nothing is listed.
TEST_F(PagesTest, UnopenableTableShowsABlankPage) {
  Seed('X', {{{"KEYWORD", "Card"}, {"CARD_NUM", "4111 1111"}}});
  Section_Activate('X');
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "4111 1111");
  Section_Deactivate('X');
  HANDLE file =
      CreateFileA((TableName('X') + ".DBF").c_str(), GENERIC_WRITE, 0, nullptr,
                  TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "not a table", 11, &written, nullptr);
  CloseHandle(file);
  Gui_ExpectMessage("Section Table");
  Section_Activate('X');
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_FALSE(Section_IsOpen('X'));
  EXPECT_EQ(Text('X', IDC_CC_CARD_NUM), "");
  EXPECT_TRUE(ReadOnly('X', IDC_CC_CARD_NUM));
  EXPECT_EQ(SendMessageA(KeywordList, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Page_Save('X'), 0);
  Section_Deactivate('X');
  CurrentSection = SECTION_NONE;
}

// Choosing another record shows that record's texts in every control, also
// where the control was edited and not saved and the record holds what the
// page showed before: what is on the screen is compared with the record,
// not what was loaded.
TEST_F(PagesTest, AnotherRecordReplacesEveryEditNotSaved) {
  const std::string notes = "line one\r\nline two";
  const PageRecord same = {{"USER_ID", "same user"},
                           {"PASSWORD", Text_Scramble("same pw", ACCOUNT)},
                           {"NOTES", notes}};
  PageRecord first = same, second = same;
  first["KEYWORD"] = "First";
  second["KEYWORD"] = "Second";
  Seed('V', {first, second});
  HidePasswords = 1;
  Section_Activate('V');
  ASSERT_EQ(Text('V', IDC_WWW_USER_ID), "same user");
  Page_SetEditable('V', true);
  SetText('V', IDC_WWW_USER_ID, "typed over");
  SetText('V', IDC_WWW_PASSWORD, "typed pw");
  SetText('V', IDC_WWW_NOTES, "typed notes");
  Record_Seek('V', "Second");  // no save on the way
  EXPECT_EQ(d4recNo(Section_State('V')->table), 2);
  EXPECT_EQ(Text('V', IDC_WWW_USER_ID), "same user");
  EXPECT_EQ(Text('V', IDC_WWW_PASSWORD), "same pw");
  EXPECT_EQ(Text('V', IDC_WWW_NOTES), notes);
  EXPECT_EQ(
      SendMessageA(Control('V', IDC_WWW_PASSWORD), EM_GETPASSWORDCHAR, 0, 0),
      '*');
  // The edits were never stored: both records are as they were seeded.
  Page_SetEditable('V', false);
  Section_Deactivate('V');
  const std::vector<PageRecord> stored = ReadBack('V');
  ASSERT_EQ(stored.size(), 2u);
  for (const PageRecord &r : stored) {
    EXPECT_EQ(Trimmed(r.at("USER_ID")), "same user");
    EXPECT_EQ(r.at("NOTES"), notes);
  }
  CurrentSection = SECTION_NONE;
}

// A control that holds more than its field takes (WM_SETTEXT is not held
// to the limit typing is) shows something else than any record, also one
// whose text is all the control begins with: the next record's text
// replaces it.
TEST_F(PagesTest, AControlHoldingMoreThanItsFieldIsSetAgain) {
  const std::string user(49, 'u');    // all that USER_ID takes
  const std::string memo(5119, 'm');  // all that NOTES shows
  const PageRecord full = {{"USER_ID", user}, {"NOTES", memo}};
  PageRecord first = full, second = full;
  first["KEYWORD"] = "First";
  second["KEYWORD"] = "Second";
  Seed('V', {first, second});
  Section_Activate('V');
  ASSERT_EQ(Text('V', IDC_WWW_USER_ID), user);
  Page_SetEditable('V', true);
  SetText('V', IDC_WWW_USER_ID, user + "x");
  SetText('V', IDC_WWW_NOTES, memo + "y");
  ASSERT_EQ(Text('V', IDC_WWW_USER_ID).size(), 50u);
  ASSERT_EQ(Text('V', IDC_WWW_NOTES).size(), 5120u);
  Record_Seek('V', "Second");  // no save on the way
  EXPECT_EQ(Text('V', IDC_WWW_USER_ID), user);
  // (The memo compared as a truth: a failure would print all of it.)
  EXPECT_EQ(Text('V', IDC_WWW_NOTES).size(), memo.size());
  EXPECT_TRUE(Text('V', IDC_WWW_NOTES) == memo);
  // What the load showed is what a save compares with: nothing changed.
  Page_Save('V');
  Section_Deactivate('V');
  for (const PageRecord &r : ReadBack('V')) {
    EXPECT_EQ(r.at("USER_ID"), user + " ");
    EXPECT_TRUE(r.at("NOTES") == memo);
  }
  CurrentSection = SECTION_NONE;
}

// Edit Record and every save reach each control of a page whatever state
// each was left in: a page partly read-only ends wholly writable, or wholly
// read-only.
TEST_F(PagesTest, EditableStateReachesEveryControlFromAMix) {
  for (const SectionInfo &info : SECTIONS) {
    const PageLayout *layout = Page_Layout(info.code);
    ASSERT_NE(layout, nullptr);
    for (const bool editable : {true, false}) {
      for (int i = 0; i < layout->count; ++i)
        SendMessageA(Control(info.code, layout->bindings[i].controlId),
                     EM_SETREADONLY, i % 2, 0);
      Page_SetEditable(info.code, editable);
      for (int i = 0; i < layout->count; ++i)
        EXPECT_EQ(ReadOnly(info.code, layout->bindings[i].controlId), !editable)
            << info.title << " control " << layout->bindings[i].controlId;
    }
  }
}
