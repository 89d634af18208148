// The section catalogue, creating an account's tables, opening and closing
// one section's table.
#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "sections/record_search.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The notes table: KEYWORD, then the NOTES memo.
const int kNotesMemoPosition = 1;

// Table files carry upper-case names while the catalogue's stems are lower-case, so TableFile
// passes each stem through here: "cdkey" becomes "CDKEY".
std::string Upper(std::string text) {
  for (char &c : text) c = static_cast<char>(std::toupper(c));
  return text;
}

// Joins name, type letter and listed length of every field into one string, so that a whole table
// layout is compared at once: the notes section gives "KEYWORD C50,NOTES M5120". The decimals are
// not part of the string; the catalogue test checks them field by field.
std::string ListedLayout(const SectionInfo &info) {
  std::string out;
  for (int i = 0; i < info.fieldCount; ++i) {
    const FIELD4INFO &f = info.fields[i];
    if (!out.empty()) out += ",";
    out += std::string(f.name) + " " + static_cast<char>(f.type) +
           std::to_string(f.len);
  }
  return out;
}

// One section as the tests expect it, written out by hand and not taken from SECTIONS, so that a
// change to the catalogue shows up as a difference.
struct Expected {
  SectionCode code;
  const char *stem;
  int nav;
  int page;
  const char *layout;  // as listed to d4create
};

// The rows follow the section codes, which run without a gap from 'V' (86) to '^' (94). SECTIONS
// has another order, so tests pair the two by code or stem and never by index.
const Expected kCatalogue[] = {
    {'V', "www", 40061, 127,
     "KEYWORD C50,URL C1024,USER_ID C50,PASSWORD C50,NOTES M5120"},
    {'W', "mail", 40062, 128,
     "KEYWORD C50,PROVIDER C50,URL C1024,USER_ID C50,PASSWORD C50,PHONE C50,"
     "PRIM_DNS C20,SEC_DNS C20,GATEWAY C20,IP_ADDR C20,NOTES M5120"},
    {'X', "cc", 40063, 134,
     "KEYWORD C50,CARD_TYPE C20,CARD_NUM C20,CARD_EXP C20,PIN C20,PHONE C20,"
     "BANK C50,NOTES M5120"},
    {'Y', "cdkey", 40064, 102,
     "KEYWORD C50,PRODUCT C50,MANUF C50,CDKEY C50,URL C1024,NOTES M5120"},
    {'Z', "sn", 40065, 135,
     "KEYWORD C50,PRODUCT C50,MANUF C50,SN C50,URL C1024,NOTES M5120"},
    {'[', "bank", 40066, 137,
     "KEYWORD C50,BANK_NAME C50,URL C1024,PHONE C30,USER_ID C100,"
     "PASSWORD C50,CHECK_ACCT C50,SAVE_ACCT C50,PIN C50,NOTES M5120"},
    {'\\', "combo", 40067, 136,
     "KEYWORD C50,LOCATION C255,COMBO C50,NOTES M5120"},
    {']', "notes", 40080, 145, "KEYWORD C50,NOTES M5120"},
    {'^', "phone", 40081, 146,
     "KEYWORD C50,L_NAME C30,F_NAME C20,W_PHONE C15,H_PHONE C15,FAX C15,"
     "CELL C15,EMAIL C254,URL C1024,OTHER C50,NOTES M5120"},
};

// Looks up each expected row by its code and compares everything the catalogue says of it, then
// tries codes and a command that belong to no section, and last checks the order of SECTIONS.
TEST(SectionCatalogTest, NineSectionsWithTheirTablesAndCommands) {
  for (const Expected &e : kCatalogue) {
    SCOPED_TRACE(e.stem);
    const SectionInfo *info = Section_Info(e.code);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->code, e.code);
    EXPECT_STREQ(info->stem, e.stem);
    EXPECT_EQ(info->navCommand, e.nav);
    EXPECT_EQ(info->pageTemplate, e.page);
    EXPECT_EQ(ListedLayout(*info), e.layout);
    // The entry after the last field must have a null name: the engine is handed the bare array
    // without a count and stops there. Damage also relies on it when it copies fieldCount + 1
    // entries.
    EXPECT_EQ(info->fields[info->fieldCount].name, nullptr);
    EXPECT_LE(info->fieldCount, SECTION_FIELDS_MAX + 0);
    for (int f = 0; f < info->fieldCount; ++f) {
      EXPECT_EQ(info->fields[f].dec, 0);
    }
    // An ASSERT, because the next lines read through the pointer. Each table has exactly one tag:
    // entry 0 is KEYWORD_TAG, and entry 1 must be the null name that ends the list.
    ASSERT_NE(info->tags, nullptr);
    EXPECT_STREQ(info->tags[0].name, "KEYWORD_TAG");
    EXPECT_STREQ(info->tags[0].expression, "KEYWORD");
    EXPECT_STREQ(info->tags[0].filter, ".NOT. DELETED()");
    EXPECT_EQ(info->tags[0].unique, 0);
    EXPECT_EQ(info->tags[0].descending, 0);
    EXPECT_EQ(info->tags[1].name, nullptr);
    EXPECT_EQ(Section_FromNavCommand(e.nav), e.code);
  }
  // 85 and 95 lie just outside the range 'V' to '^', and 118 is the lower-case 'v', so a lookup
  // that ignored letter case or was off by one would be caught.
  for (SectionCode none : {-1, 0, 85, 95, 118}) {
    EXPECT_EQ(Section_Info(none), nullptr) << none;
    EXPECT_EQ(Section_State(none), nullptr) << none;
    EXPECT_FALSE(Section_IsOpen(none));
  }
  // 40068 follows the lock combinations' command 40067, and the next one in use is 40080. A lookup
  // that reckoned the section from the distance to 40061 would go wrong in this gap.
  EXPECT_EQ(Section_FromNavCommand(40068), SECTION_NONE);
  // The order of SECTIONS is a rule of its own: tables are created in it, as the creation test
  // below checks, and it differs from the order of the codes ("cdkey" is second here but has the
  // fourth code).
  const std::vector<std::string> order = {
      "www", "cdkey", "mail", "cc", "sn", "bank", "combo", "notes", "phone"};
  for (size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(SECTIONS[k].stem, order[k]);
  }
}

// Records the order of the tables the engine writes.
std::vector<std::string> g_written;
// A fault hook that lets every operation go on, as it returns true, and only notes the file's
// name. The operation itself is not looked at, and a name is kept at its first appearance only, so
// g_written shows the order in which the files were first touched.
bool RecordWrites(const char *, const std::string &path) {
  const std::string name = fs::path(path).filename().string();
  if (std::find(g_written.begin(), g_written.end(), name) == g_written.end()) {
    g_written.push_back(name);
  }
  return true;
}

// Returning false makes the operation fail. The operation's name is ignored, so whatever the file
// layer asks the hook about fails while it is set, not just writes.
bool FailEveryWrite(const char *, const std::string &) { return false; }

// The part of a path that FailCreatesOf looks for. A test sets it before it installs that hook.
std::string g_failCreates;

// Runs each test in a program directory of its own and gives it the paths of an account's table
// files and a way to add records. Tests that set a fault hook take it away again before they read
// files or reopen a table, since the hook is global.
class SectionTablesTest : public ProgramDirTest {
 protected:
  // Builds the path of one file of a table, with the id both as the folder and at the end of the
  // name: account 7, "www" and ".DBF" give 7/WWW7.DBF under the program directory. The id is not
  // padded with zeros.
  std::string TableFile(AccountId id, const char *stem,
                        const char *extension) const {
    const std::string digits = std::to_string(id);
    return dir.path() + digits + Sep() + Upper(stem) + digits + extension;
  }
  // Adds a record with the keyword through the open section's handles.
  void AddKeyword(SectionCode code, const char *keyword, bool deleted) {
    // The section must be open: for a closed one the table handle is null. The new record stays
    // the current one, and any field but the keyword is left blank.
    DATA4 *table = Section_State(code)->table;
    ASSERT_EQ(d4appendBlank(table), 0);
    f4assign(Section_Field(code, 0), keyword);
    // Deleting only marks the record. It stays in the file and in d4recCount, while the tag's
    // filter .NOT. DELETED() keeps it out of the keyword order.
    if (deleted) d4delete(table);
    // Puts the record on disk at once, so a test may read the table file's bytes while the section
    // is still open.
    d4flush(table);
  }
};

// Creates the tables with a recording hook set, then checks the order of creation, the three files
// of each table and the field layout as it stands in the .DBF header.
TEST_F(SectionTablesTest, CreatesTheAccountDirectoryAndNineEmptyTables) {
  g_written.clear();
  Os_SetFaultHook(RecordWrites);
  Section_CreateTables(7);
  Os_SetFaultHook(nullptr);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_TRUE(fs::is_directory(dir.path() + "7"));
  std::vector<std::string> tables;
  for (const std::string &name : g_written) {
    // Keeps the .DBF names only, as memo and index files pass the hook too. The size test comes
    // first because size() - 4 would wrap round for a shorter name.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".DBF") {
      tables.push_back(name);
    }
  }
  EXPECT_EQ(tables,
            (std::vector<std::string>{
                "WWW7.DBF", "CDKEY7.DBF", "MAIL7.DBF", "CC7.DBF", "SN7.DBF",
                "BANK7.DBF", "COMBO7.DBF", "NOTES7.DBF", "PHONE7.DBF"}));
  for (const Expected &e : kCatalogue) {
    SCOPED_TRACE(e.stem);
    for (const char *ext : {".DBF", ".FPT", ".CDX"}) {
      EXPECT_TRUE(fs::exists(TableFile(7, e.stem, ext))) << ext;
    }
    // Reads the table from its raw bytes and not through the engine, so an error the engine made
    // both in writing and in reading could not hide.
    DbfBytes table(ReadFileBytes(TableFile(7, e.stem, ".DBF")));
    ASSERT_TRUE(table.valid);
    EXPECT_EQ(table.recordCount, 0u);
    std::string expected = e.layout;
    // The catalogue lists a memo with the length 5120, but in the .DBF a memo field holds just a
    // 10-byte reference into the .FPT. The expected "KEYWORD C50,NOTES M5120" therefore becomes
    // "KEYWORD C50,NOTES M10".
    const size_t memo = expected.find("M5120");
    expected.replace(memo, 5, "M10");
    EXPECT_EQ(table.Layout(), expected);
  }
  // No table stays open.
  for (const SectionInfo &info : SECTIONS)
    EXPECT_FALSE(Section_IsOpen(info.code));

  // An id of four digits goes into the folder and the file name in full, here 1234/CDKEY1234.DBF.
  Section_CreateTables(1234);
  EXPECT_TRUE(fs::exists(TableFile(1234, "cdkey", ".DBF")));
}

// Section_CreateTables replaces tables that exist and does not keep their records. Whoever calls
// it for an account in use empties all nine sections.
TEST_F(SectionTablesTest, CreatingAgainLeavesNineEmptyTables) {
  Section_CreateTables(3);
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    ASSERT_TRUE(Account_OpenFile(code, 3));
    AddKeyword(code, "old", false);
    // The section is closed before the tables are made again, so no open handle is left on a file
    // that is being replaced.
    Section_CloseTable(code);
  }
  Section_CreateTables(3);
  for (const Expected &e : kCatalogue) {
    EXPECT_EQ(DbfBytes(ReadFileBytes(TableFile(3, e.stem, ".DBF"))).recordCount,
              0u)
        << e.stem;
  }
}

TEST_F(SectionTablesTest, InvalidIdsCreateAndOpenNothing) {
  // Zero, a negative id and 10000, the first id of five digits. Each must be refused before any
  // folder or file is made, which the empty program directory at the end confirms.
  for (AccountId id : {0, -1, 10000}) {
    Section_CreateTables(id);
    // Drops whatever the creation may have reported, so the single message counted below comes
    // from Account_OpenFile.
    Ui_RecordedMessages().clear();
    EXPECT_FALSE(Account_OpenFile('V', id));
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u) << id;
    EXPECT_EQ(Ui_RecordedMessages()[0].text,
              "Account_OpenFile( ) invalid acctID.");
    EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Account ID Error");
    // Adding 0u makes the expected value unsigned, to compare like with like.
    EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_OK + 0u);
    EXPECT_FALSE(Section_IsOpen('V'));
  }
  EXPECT_FALSE(Session_Ending());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Adds the records out of alphabetical order and closes, so that what the second open shows comes
// from the files and the selected tag, not from the order of entry.
TEST_F(SectionTablesTest, OpenSelectsTheTagAndTheFirstKeyword) {
  Section_CreateTables(2);
  ASSERT_TRUE(Account_OpenFile('Z', 2));
  AddKeyword('Z', "pear", false);
  AddKeyword('Z', "apple", true);
  AddKeyword('Z', "fig", false);
  Section_CloseTable('Z');
  EXPECT_FALSE(Section_IsOpen('Z'));
  // With the section closed, asking for a field gives null and not a handle into the closed table.
  EXPECT_EQ(Section_Field('Z', 0), nullptr);

  ASSERT_TRUE(Account_OpenFile('Z', 2));
  const SectionState *state = Section_State('Z');
  ASSERT_NE(state->table, nullptr);
  // KEYWORD, PRODUCT, MANUF, SN, URL and NOTES. The handles must stand in the catalogue's order,
  // since the program reaches fields by position; positions 6 and -1 give null.
  EXPECT_EQ(state->fieldCount, 6);
  const SectionInfo *info = Section_Info('Z');
  for (int i = 0; i < state->fieldCount; ++i) {
    ASSERT_NE(state->fields[i], nullptr);
    EXPECT_STREQ(f4name(state->fields[i]), info->fields[i].name);
  }
  EXPECT_EQ(Section_Field('Z', state->fieldCount), nullptr);
  EXPECT_EQ(Section_Field('Z', -1), nullptr);
  EXPECT_EQ(d4tagSelected(state->table), d4tag(state->table, "KEYWORD_TAG"));
  // The first record in tag order, the deleted one left out.
  EXPECT_EQ(std::string(f4str(Section_Field('Z', SECTION_KEYWORD_POSITION))),
            Padded("fig", 50));
  // "apple" would sort first but is deleted, so the order is "fig", "pear", end. The values come
  // back filled with blanks to the field's 50 characters, hence Padded.
  EXPECT_EQ(d4skip(state->table, 1), 0);
  EXPECT_EQ(std::string(f4str(Section_Field('Z', SECTION_KEYWORD_POSITION))),
            Padded("pear", 50));
  EXPECT_NE(d4skip(state->table, 1), 0);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

// Changes a record without flushing it, so that closing the section is what has to write it.
TEST_F(SectionTablesTest, ClosingWritesTheChangedRecord) {
  Section_CreateTables(4);
  ASSERT_TRUE(Account_OpenFile(']', 4));
  AddKeyword(']', "first", false);
  // Makes the record current again. The two assignments after it change the record in memory;
  // nothing has to be on disk until the close.
  ASSERT_EQ(d4top(Section_State(']')->table), 0);
  f4assign(Section_Field(']', SECTION_KEYWORD_POSITION), "changed");
  f4memoAssign(Section_Field(']', kNotesMemoPosition), "a note");
  Section_CloseTable(']');
  Section_CloseTable(']');  // closing again does nothing
  DbfBytes table(ReadFileBytes(TableFile(4, "notes", ".DBF")));
  ASSERT_EQ(table.recordCount, 1u);
  EXPECT_EQ(table.Value(0, "KEYWORD"), Padded("changed", 50));
  // The memo is read through a new open because its text lies in the .FPT; the .DBF holds only a
  // reference to it.
  ASSERT_TRUE(Account_OpenFile(']', 4));
  EXPECT_EQ(std::string(f4memoStr(Section_Field(']', kNotesMemoPosition))),
            "a note");
}

TEST_F(SectionTablesTest, ClosingThatCannotWriteIsReported) {
  Section_CreateTables(4);
  ASSERT_TRUE(Account_OpenFile(']', 4));
  AddKeyword(']', "first", false);
  // AddKeyword has flushed, so these bytes hold the record "first". They are the state the failed
  // close must leave.
  const std::string before = ReadFileBytes(TableFile(4, "notes", ".DBF"));
  ASSERT_EQ(d4top(Section_State(']')->table), 0);
  f4assign(Section_Field(']', SECTION_KEYWORD_POSITION), "changed");
  Ui_RecordedMessages().clear();
  // Set only after the assignment, so the one thing that can fail is the writing done by the
  // close.
  Os_SetFaultHook(FailEveryWrite);
  Section_CloseTable(']');
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "The last changes to the notes section could not be written to "
            "its table.");
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Changes Not Saved");
  // The section ends up closed even though its change was lost. A handle kept open would go on
  // holding a change that the person has been told is not saved.
  EXPECT_FALSE(Section_IsOpen(']'));
  EXPECT_EQ(ReadFileBytes(TableFile(4, "notes", ".DBF")), before);
  // The table itself is sound: it opens again with the record as it was.
  Ui_RecordedMessages().clear();
  ASSERT_TRUE(Account_OpenFile(']', 4));
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_EQ(std::string(f4str(Section_Field(']', SECTION_KEYWORD_POSITION))),
            Padded("first", 50));
}

// The second open comes without a close between. It must give working handles again and neither
// lose nor double the record.
TEST_F(SectionTablesTest, OpeningAnOpenSectionAgainReopensIt) {
  Section_CreateTables(5);
  ASSERT_TRUE(Account_OpenFile('V', 5));
  AddKeyword('V', "kept", false);
  ASSERT_TRUE(Account_OpenFile('V', 5));
  EXPECT_EQ(std::string(f4str(Section_Field('V', SECTION_KEYWORD_POSITION))),
            Padded("kept", 50));
  EXPECT_EQ(d4recCount(Section_State('V')->table), 1);
}

// 'U' is 85, one below the first section code. An unknown code is turned down without a message,
// unlike a bad account id, which is reported.
TEST_F(SectionTablesTest, CodeNamingNoSectionDoesNothing) {
  Section_CreateTables(6);
  EXPECT_FALSE(Account_OpenFile(-1, 6));
  EXPECT_FALSE(Account_OpenFile('U', 6));
  Section_CloseTable(-1);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_FALSE(Session_Ending());
}

TEST_F(SectionTablesTest, NoAccountDirectoryOpensNothingAndMakesNothing) {
  // The first run with the New User Account dialog cancelled: no tables.
  EXPECT_FALSE(Account_OpenFile('V', 1));
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  // The message has to name the table file that was looked for. This is no reason to end the
  // session or to ask the window to close, and opening must not make the account's folder: only
  // Section_CreateTables does that here.
  EXPECT_NE(Ui_RecordedMessages()[0].text.find("WWW1.DBF"), std::string::npos)
      << Ui_RecordedMessages()[0].text;
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Section Table");
  EXPECT_FALSE(Session_Ending());
  EXPECT_EQ(Ui_CloseRequests(), 0);
  EXPECT_FALSE(Section_IsOpen('V'));
  EXPECT_FALSE(fs::exists(dir.path() + "1"));
}

// Ways a section table can be unusable, each applied to an account's
// freshly created tables.
enum DamageKind {
  // The order matters in two places: kDamageNames is indexed by these values, and the test of
  // unusable tables runs from the first up to, but without, DAMAGE_MISSING_FILE. A new kind of
  // unusable table belongs before that last one.
  DAMAGE_GARBAGE,
  DAMAGE_TRUNCATED,
  DAMAGE_DIRECTORY,
  DAMAGE_MISSING_FIELD,
  DAMAGE_WRONG_TYPE,
  DAMAGE_MISSING_FILE
};

// Indexed by DamageKind, for the trace text of a failing round.
const char *const kDamageNames[] = {"garbage",    "truncated",
                                    "directory",  "missing field",
                                    "wrong type", "missing file"};

// Adds the means to spoil one table of account 8 and to compare what lies at its path before and
// after an open.
class DamagedSectionTest : public SectionTablesTest {
 protected:
  // Damages the section's table of account 8 and returns the .dbf path.
  std::string Damage(SectionCode code, DamageKind kind) {
    // Expects the tables of account 8 to exist and to be closed. Garbage, truncation, directory
    // and missing file act on the .DBF alone; the two wrong layouts build all the table's files
    // anew.
    const SectionInfo *info = Section_Info(code);
    std::string dbf = TableFile(8, info->stem, ".DBF");
    std::string name;
    App_SectionTablePath(8, info->stem, &name);
    // The copy takes one entry more than fieldCount, the null name that ends the list, because
    // d4create gets only the array's address. Being a copy, it can be altered without touching the
    // catalogue.
    std::vector<FIELD4INFO> fields(info->fields,
                                   info->fields + info->fieldCount + 1);
    const TAG4INFO *tags = info->tags;
    switch (kind) {
      case DAMAGE_GARBAGE:
        WriteFileBytes(dbf, std::string(2000, '\x7F'));
        break;
      case DAMAGE_TRUNCATED:
        // A .DBF has 32 bytes of header and then 32 for each field, so 50 bytes end in the middle
        // of the first field's description.
        WriteFileBytes(dbf, ReadFileBytes(dbf).substr(0, 50));
        break;
      case DAMAGE_DIRECTORY:
        // A folder with the table's name: the path exists, yet it cannot be opened as a file.
        fs::remove(dbf);
        fs::create_directory(dbf);
        break;
      case DAMAGE_MISSING_FIELD:
        // Takes out the second field, URL for WWW and CARD_TYPE for the credit cards. KEYWORD
        // stays, so the catalogue's tag can still be built, and the fault is in the layout only.
        fields.erase(fields.begin() + 1);
        break;
      case DAMAGE_WRONG_TYPE:
        // KEYWORD becomes a number of 10 digits in place of text of 50. The name still matches, so
        // only a check of the type or the length can find the difference.
        fields[0] = FIELD4INFO{"KEYWORD", 'N', 10, 0, 0};
        tags = nullptr;
        break;
      case DAMAGE_MISSING_FILE:
        fs::remove(dbf);
        break;
    }
    if (kind == DAMAGE_MISSING_FIELD || kind == DAMAGE_WRONG_TYPE) {
      // All three files go, so the table built next takes over nothing from the good one.
      for (const char *ext : {".DBF", ".FPT", ".CDX"}) {
        fs::remove(TableFile(8, info->stem, ext));
      }
      DATA4 *table = d4create(&Engine, name.c_str(), fields.data(), tags);
      EXPECT_NE(table, nullptr);
      // One blank record, so the table is well formed and not empty; only its fields differ from
      // the catalogue.
      d4appendBlank(table);
      d4close(table);
    }
    return dbf;
  }
  std::string Snapshot(const std::string &path) {
    // For DAMAGE_DIRECTORY the path is a folder without bytes to read. The word "dir" takes their
    // place, and the comparison still fails if the folder is replaced by a file.
    return fs::is_directory(path) ? "dir" : ReadFileBytes(path);
  }
};

// A table that is there but cannot be used is reported with its file and
// left as it is, for WWW as for any other section: never fatal, and the
// account's other sections still open.
TEST_F(DamagedSectionTest, UnusableTablesAreReportedLeftAloneAndNotFatal) {
  for (SectionCode code : {'X', 'V'}) {
    // Stops before DAMAGE_MISSING_FILE: a missing table is made anew and so opens, which the next
    // test covers.
    for (int k = DAMAGE_GARBAGE; k < DAMAGE_MISSING_FILE; ++k) {
      SCOPED_TRACE(std::string(1, static_cast<char>(code)) + " " +
                   kDamageNames[k]);
      // Every round begins with a restarted program, a new starting session, no close requests and
      // freshly made tables, so nothing from the round before can count in this one.
      Restart();
      Session_Enter(SESSION_STARTING);
      Ui_CloseRequests() = 0;
      fs::remove_all(dir.path() + "8");
      Section_CreateTables(8);
      const std::string dbf = Damage(code, static_cast<DamageKind>(k));
      const std::string before = Snapshot(dbf);
      const SectionCode other = code == 'V' ? '^' : 'V';
      const std::string otherDbf =
          TableFile(8, Section_Info(other)->stem, ".DBF");
      const std::string otherBytes = ReadFileBytes(otherDbf);
      Ui_RecordedMessages().clear();

      EXPECT_FALSE(Account_OpenFile(code, 8));
      EXPECT_FALSE(Section_IsOpen(code));
      EXPECT_EQ(Section_State(code)->table, nullptr);
      EXPECT_EQ(Section_Field(code, 0), nullptr);
      ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
      const std::string &text = Ui_RecordedMessages()[0].text;
      EXPECT_NE(text.find(Section_Info(code)->title), std::string::npos)
          << text;
      EXPECT_NE(text.find(fs::path(dbf).filename().string()), std::string::npos)
          << text;
      EXPECT_NE(text.find("left as it is"), std::string::npos) << text;
      EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_ICONERROR + 0u);
      EXPECT_FALSE(Session_Ending());
      EXPECT_EQ(Ui_CloseRequests(), 0);
      // Closing after a failed open must do nothing. It stands before the comparison so that a
      // write made by the close would show as well.
      Section_CloseTable(code);
      EXPECT_EQ(Snapshot(dbf), before);
      EXPECT_TRUE(Account_OpenFile(other, 8));
      Section_CloseTable(other);
      // Opening and closing a sound table without a change leaves its .DBF byte for byte the same.
      EXPECT_EQ(ReadFileBytes(otherDbf), otherBytes);
    }
  }
}

// A table missing from an existing account's directory is made anew,
// empty, once the user is told; for WWW as for the others.
TEST_F(DamagedSectionTest, MissingTableIsMadeAnewAfterTellingTheUser) {
  for (SectionCode code : {'V', ']'}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(code)));
    Restart();
    Session_Enter(SESSION_STARTING);
    fs::remove_all(dir.path() + "8");
    Section_CreateTables(8);
    // Only the .DBF is removed. The old .FPT and .CDX stay behind, so making the table anew has to
    // cope with them.
    const std::string dbf = Damage(code, DAMAGE_MISSING_FILE);
    Ui_RecordedMessages().clear();
    ASSERT_TRUE(Account_OpenFile(code, 8));
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    const std::string &text = Ui_RecordedMessages()[0].text;
    EXPECT_NE(text.find(fs::path(dbf).filename().string()), std::string::npos)
        << text;
    EXPECT_NE(text.find("made anew, empty"), std::string::npos) << text;
    EXPECT_EQ(d4recCount(Section_State(code)->table), 0);
    // The new table comes with its index, and the keyword tag is selected as in any other open.
    EXPECT_NE(d4tagSelected(Section_State(code)->table), nullptr);
    EXPECT_FALSE(Session_Ending());
    Section_CloseTable(code);
    EXPECT_TRUE(fs::exists(dbf));
    // Told once: the next open finds the table.
    Ui_RecordedMessages().clear();
    EXPECT_TRUE(Account_OpenFile(code, 8));
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    Section_CloseTable(code);
  }
}

// A section table whose index was lost (or that never had one) opens with
// its index made again: every record is still in the table.
TEST_F(SectionTablesTest, LostIndexIsMadeAgainAtOpen) {
  // The first two lose the index of a table that had one; the last builds the table without any,
  // so the first open below already has to make it.
  enum Loss { CDX_DELETED, CDX_EMPTY, NEVER_INDEXED };
  const char *const lossNames[] = {"index deleted", "index empty",
                                   "never indexed"};
  for (SectionCode code : {SectionCode('V'), SectionCode('X')}) {
    for (int loss = CDX_DELETED; loss <= NEVER_INDEXED; ++loss) {
      SCOPED_TRACE(std::string(1, static_cast<char>(code)) + " " +
                   lossNames[loss]);
      Restart();
      fs::remove_all(dir.path() + "6");
      Section_CreateTables(6);
      const SectionInfo *info = Section_Info(code);
      const std::string cdx = TableFile(6, info->stem, ".CDX");
      if (loss == NEVER_INDEXED) {
        std::string name;
        ASSERT_TRUE(App_SectionTablePath(6, info->stem, &name));
        for (const char *ext : {".DBF", ".FPT", ".CDX"}) {
          fs::remove(TableFile(6, info->stem, ext));
        }
        // Null in place of the catalogue's tags: the fields are right, but the table gets no
        // index.
        DATA4 *table = d4create(&Engine, name.c_str(), info->fields, nullptr);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(d4close(table), 0);
      }
      // For NEVER_INDEXED this open is a check in itself, as it must succeed on a table without an
      // index.
      ASSERT_TRUE(Account_OpenFile(code, 6));
      for (const char *k : {"pear", "apple", "kiwi", "fig"}) {
        AddKeyword(code, k, std::string(k) == "kiwi");
      }
      Section_CloseTable(code);
      // After the records are in, the index is lost: deleted in the first case, cut to a file of
      // no bytes in the other two.
      if (loss == CDX_DELETED) {
        fs::remove(cdx);
      } else {
        WriteFileBytes(cdx, std::string());
      }
      Ui_RecordedMessages().clear();

      ASSERT_TRUE(Account_OpenFile(code, 6));
      const SectionState *state = Section_State(code);
      EXPECT_EQ(d4tagSelected(state->table),
                d4tag(state->table, "KEYWORD_TAG"));
      EXPECT_NE(d4tagSelected(state->table), nullptr);
      std::vector<std::string> order;
      // The limit of 10 ends the loop should a bad index lead round in a circle; three records are
      // expected.
      for (int rc = d4top(state->table); rc == 0 && order.size() < 10;
           rc = d4skip(state->table, 1)) {
        order.push_back(f4str(Section_Field(code, 0)));
      }
      EXPECT_EQ(order, (std::vector<std::string>{Padded("apple", 50),
                                                 Padded("fig", 50),
                                                 Padded("pear", 50)}));
      // Four and not three: d4recCount counts "kiwi" too, which is marked deleted but still in the
      // table.
      EXPECT_EQ(d4recCount(state->table), 4);
      EXPECT_TRUE(Ui_RecordedMessages().empty());
      EXPECT_FALSE(Session_Ending());
      EXPECT_EQ(Ui_CloseRequests(), 0);
      Section_CloseTable(code);
      // Byte 28 of a .DBF header tells whether the table has an index file that opens with it; 1
      // means it has. If it stayed 0, the next open would not pick up the new index.
      EXPECT_EQ(ReadFileBytes(TableFile(6, info->stem, ".DBF"))[28], 1);
      // The header of a .CDX takes 1024 bytes, so a longer file holds more than a header.
      EXPECT_GT(ReadFileBytes(cdx).size(), 1024u);
    }
  }
}

// An index that reads but does not fit the catalogue (a damaged byte in
// the key expression, another expression, no filter) is made again from
// the catalogue at the open, so the section's records are never locked
// away; a tag the catalogue does not have is kept when it evaluates.
TEST_F(SectionTablesTest, IndexThatDoesNotFitTheCatalogueIsMadeAgain) {
  // Every kind but the last must leave one tag afterwards. EXTRA_TAG also spoils the catalogue's
  // own tag, so it shows that a repair of one tag keeps the other.
  enum Misfit { EXPRESSION_BYTE, OTHER_EXPRESSION, NO_FILTER, EXTRA_TAG };
  const char *const misfitNames[] = {
      "damaged expression byte", "other expression", "no filter", "extra tag"};
  for (SectionCode code : {SectionCode('V'), SectionCode('[')}) {
    for (int misfit = EXPRESSION_BYTE; misfit <= EXTRA_TAG; ++misfit) {
      SCOPED_TRACE(std::string(1, static_cast<char>(code)) + " " +
                   misfitNames[misfit]);
      Restart();
      fs::remove_all(dir.path() + "6");
      Section_CreateTables(6);
      const SectionInfo *info = Section_Info(code);
      ASSERT_TRUE(Account_OpenFile(code, 6));
      for (const char *k : {"pear", "apple", "kiwi", "fig"}) {
        AddKeyword(code, k, std::string(k) == "kiwi");
      }
      DATA4 *table = Section_State(code)->table;
      // The right name and filter with another expression; a check by tag name alone would pass
      // it.
      const TAG4INFO other[] = {
          {"KEYWORD_TAG", "UPPER(KEYWORD)", ".NOT. DELETED()", 0, 0},
          {nullptr, nullptr, nullptr, 0, 0}};
      // Without the filter the deleted "kiwi" would appear among the section's records.
      const TAG4INFO unfiltered[] = {{"KEYWORD_TAG", "KEYWORD", "", 0, 0},
                                     {nullptr, nullptr, nullptr, 0, 0}};
      // Here KEYWORD_TAG is wrong twice, without its filter and descending (the last 1). The tag
      // BYUPPER is unknown to the catalogue but can be evaluated.
      const TAG4INFO extra[] = {{"KEYWORD_TAG", "KEYWORD", "", 0, 1},
                                {"BYUPPER", "UPPER(KEYWORD)", "", 0, 0},
                                {nullptr, nullptr, nullptr, 0, 0}};
      // Stays null for EXPRESSION_BYTE, which changes the closed file below and not the open
      // table's tags.
      const TAG4INFO *remade = misfit == OTHER_EXPRESSION ? other
                               : misfit == NO_FILTER      ? unfiltered
                               : misfit == EXTRA_TAG      ? extra
                                                          : nullptr;
      if (remade != nullptr) {
        ASSERT_EQ(i4create(table, remade), 0);
      }
      Section_CloseTable(code);
      const std::string cdx = TableFile(6, info->stem, ".CDX");
      if (misfit == EXPRESSION_BYTE) {
        std::string bytes = ReadFileBytes(cdx);
        // The expression and the filter stand in the index one after the other with a zero byte
        // between: 7 + 1 + 15 = 23 bytes. The length is given because the string would otherwise
        // end at that zero.
        const std::string pool("KEYWORD\0.NOT. DELETED()", 23);
        const size_t at = bytes.find(pool);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 6] = 'E';  // KEYWORE
        ASSERT_TRUE(WriteFileBytes(cdx, bytes));
        std::string name;
        ASSERT_TRUE(App_SectionTablePath(6, info->stem, &name));
        // Shows that the damage counts: the engine alone refuses the table, so the success of
        // Account_OpenFile below is due to the repair.
        ASSERT_EQ(d4open(&Engine, name.c_str()), nullptr);  // as designed
      }
      Ui_RecordedMessages().clear();

      ASSERT_TRUE(Account_OpenFile(code, 6));
      // The close has ended the earlier handle, so the table is fetched again.
      table = Section_State(code)->table;
      TAG4 *tag = d4tag(table, "KEYWORD_TAG");
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(d4tagSelected(table), tag);
      EXPECT_STREQ(t4expr(tag), "KEYWORD");
      EXPECT_STREQ(t4filter(tag), ".NOT. DELETED()");
      EXPECT_EQ(t4descending(tag), 0);
      std::vector<std::string> order;
      for (int rc = d4top(table); rc == 0 && order.size() < 10;
           rc = d4skip(table, 1)) {
        order.push_back(f4str(Section_Field(code, 0)));
      }
      EXPECT_EQ(order, (std::vector<std::string>{Padded("apple", 50),
                                                 Padded("fig", 50),
                                                 Padded("pear", 50)}));
      TAG4 *kept = d4tag(table, "BYUPPER");
      if (misfit == EXTRA_TAG) {
        ASSERT_NE(kept, nullptr);
        EXPECT_STREQ(t4expr(kept), "UPPER(KEYWORD)");
      } else {
        EXPECT_EQ(kept, nullptr);
      }
      // Two tags with BYUPPER kept, otherwise the catalogue's one; a repair may not leave the
      // misfit tag beside the new one.
      EXPECT_EQ(d4numTags(table), misfit == EXTRA_TAG ? 2 : 1);
      EXPECT_TRUE(Ui_RecordedMessages().empty());
      EXPECT_FALSE(Session_Ending());
      Section_CloseTable(code);
      // The index made again is the one the next open finds.
      std::string name;
      ASSERT_TRUE(App_SectionTablePath(6, info->stem, &name));
      // Opened by the engine alone, with none of the repairs of Account_OpenFile, so the index
      // found here must be the one stored on disk.
      DATA4 *again = d4open(&Engine, name.c_str());
      ASSERT_NE(again, nullptr);
      EXPECT_STREQ(t4expr(d4tag(again, "KEYWORD_TAG")), "KEYWORD");
      d4close(again);
    }
  }
}

// A section whose memo file was damaged while the program was closed: the
// open repairs it, says so once, naming the kept file, and the notes that
// still read are there; the section then takes notes again.
TEST_F(SectionTablesTest, DamagedMemoFileIsRepairedAtOpen) {
  for (bool headerOnly : {true, false}) {
    SCOPED_TRACE(headerOnly ? "block size 0" : "emptied");
    Restart();
    fs::remove_all(dir.path() + "5");
    Section_CreateTables(5);
    ASSERT_TRUE(Account_OpenFile(']', 5));
    DATA4 *table = Section_State(']')->table;
    ASSERT_EQ(d4appendBlank(table), 0);
    f4assign(Section_Field(']', 0), "todo");
    ASSERT_EQ(f4memoAssign(d4field(table, "NOTES"), "buy milk"), 0);
    ASSERT_EQ(d4flush(table), 0);
    Section_CloseTable(']');
    const std::string fpt = TableFile(5, "notes", ".FPT");
    std::string bytes = ReadFileBytes(fpt);
    if (headerOnly) {
      // Bytes 6 and 7 of a .FPT header hold the block size. Set to 0, they make the file
      // unreadable by its header while the text of the notes is still in it, which is why "buy
      // milk" can be recovered; from an emptied file nothing can.
      bytes[6] = bytes[7] = 0;
    } else {
      bytes.clear();
    }
    ASSERT_TRUE(WriteFileBytes(fpt, bytes));
    Ui_RecordedMessages().clear();

    ASSERT_TRUE(Account_OpenFile(']', 5));
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    const std::string &text = Ui_RecordedMessages()[0].text;
    EXPECT_NE(text.find("notes section (NOTES5.FPT)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("kept beside it as NOTES5.FPT.damaged."),
              std::string::npos)
        << text;
    // The copy kept must be the damaged file exactly as it was before the repair, even when it is
    // empty.
    EXPECT_EQ(ReadFileBytes(fpt + ".damaged"), bytes);
    table = Section_State(']')->table;
    ASSERT_EQ(d4top(table), 0);
    // The record itself survives in both cases, as it lies in the .DBF; what differs is whether
    // its note could be read back.
    EXPECT_STREQ(f4memoStr(d4field(table, "NOTES")),
                 headerOnly ? "buy milk" : "");
    // A new note and a flush without error show that the repaired file can be written. The open
    // that follows has nothing more to report.
    ASSERT_EQ(f4memoAssign(d4field(table, "NOTES"), "buy bread"), 0);
    EXPECT_EQ(d4flush(table), 0);
    Section_CloseTable(']');
    Ui_RecordedMessages().clear();
    ASSERT_TRUE(Account_OpenFile(']', 5));
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    ASSERT_EQ(d4top(Section_State(']')->table), 0);
    EXPECT_STREQ(f4memoStr(d4field(Section_State(']')->table, "NOTES")),
                 "buy bread");
    Section_CloseTable(']');
  }
}

// Find lists its hits in the keyword tag's order, nothing from a record
// marked deleted or one that cannot be read (another program cut it from
// the file), and counts those it could not read; the record and the tag
// current before stay so.
TEST_F(SectionTablesTest, FindListsNothingFromARecordItCannotRead) {
  Section_CreateTables(6);
  ASSERT_TRUE(Account_OpenFile('V', 6));
  for (const char *k : {"pear", "apple", "kiwi", "plum", "banana"}) {
    AddKeyword('V', k, std::string(k) == "kiwi");
  }
  const SectionInfo *info = Section_Info('V');
  DATA4 *table = Section_State('V')->table;
  TAG4 *tag = d4tagSelected(table);
  ASSERT_NE(tag, nullptr);
  // Moves to a record that is not first in any order, so a search that did not go back to it would
  // be noticed.
  ASSERT_EQ(d4seek(table, "plum"), 0);
  const long plum = d4recNo(table);
  auto keywords = [](const std::vector<SearchHit> &hits) {
    std::string out;
    for (const SearchHit &h : hits) out += h.keyword + " ";
    return out;
  };
  std::vector<SearchHit> hits;
  long unread = 0;
  // The capital "P" finds lower-case keywords, so folding removes the difference of case. The hits
  // come in tag order, not in the order of entry, which was pear, apple, plum.
  Search_Table(*info, table, Search_Folded("P"), &hits, &unread);
  EXPECT_EQ(keywords(hits), "apple pear plum ");
  EXPECT_EQ(unread, 0);
  EXPECT_EQ(d4recNo(table), plum);
  EXPECT_EQ(d4tagSelected(table), tag);
  // banana, the last record, cut from the file once the section is open.
  Section_CloseTable('V');
  ASSERT_TRUE(Account_OpenFile('V', 6));
  table = Section_State('V')->table;
  const std::string dbf = TableFile(6, "www", ".DBF");
  const std::string bytes = ReadFileBytes(dbf);
  // Bytes 10 and 11 of the .DBF header are the record length, low byte first. For WWW it is 1 + 50
  // + 1024 + 50 + 50 + 10 = 1185, that is 161 + 4 * 256. The casts matter: as a signed char, 161
  // would count as -95.
  const size_t length = static_cast<unsigned char>(bytes[10]) +
                        256u * static_cast<unsigned char>(bytes[11]);
  ASSERT_TRUE(WriteFileBytes(dbf, bytes.substr(0, bytes.size() - 1 - length)));
  hits.clear();
  Search_Table(*info, table, Search_Folded("a"), &hits, &unread);
  EXPECT_EQ(keywords(hits), "apple pear ");
  // All of "apple", "pear" and "banana" contain an "a", but "banana" cannot be read: it is counted
  // and gives no hit. The count was 0 after the first search, so this 1 is from the second.
  EXPECT_EQ(unread, 1);
  for (const SearchHit &h : hits) EXPECT_EQ(h.code, 'V');
  Section_CloseTable('V');
}

// Fails an operation only if it is a "create" and the path contains g_failCreates; everything else
// goes on. With ".damaged", creating NOTES5.FPT.damaged fails while the table's own files work as
// usual.
bool FailCreatesOf(const char *operation, const std::string &path) {
  return std::string(operation) != "create" ||
         path.find(g_failCreates) == std::string::npos;
}

// A memo file that cannot be repaired (its damaged copy cannot be kept) is
// left as it is and the person is told; the section still opens.
TEST_F(SectionTablesTest, MemoFileThatCannotBeRepairedIsReported) {
  Section_CreateTables(5);
  const std::string fpt = TableFile(5, "notes", ".FPT");
  std::string bytes = ReadFileBytes(fpt);
  bytes[6] = bytes[7] = 0;  // block size 0
  ASSERT_TRUE(WriteFileBytes(fpt, bytes));
  Ui_RecordedMessages().clear();
  g_failCreates = ".damaged";
  Os_SetFaultHook(FailCreatesOf);
  // The damaged memo file does not keep the section shut, as its records are still in the .DBF.
  EXPECT_TRUE(Account_OpenFile(']', 5));
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  const std::string &text = Ui_RecordedMessages()[0].text;
  EXPECT_NE(text.find("notes section (NOTES5.FPT) is damaged and could not "
                      "be repaired"),
            std::string::npos)
      << text;
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Section Table");
  // With no copy kept, the repair may not touch the original: it is all that is left of the notes.
  EXPECT_EQ(ReadFileBytes(fpt), bytes);
  Section_CloseTable(']');
}

// An index that does not fit the catalogue and cannot be made again (its
// new file cannot be written) is never used: the section does not open, and
// the person is told.
TEST_F(SectionTablesTest, MisfitIndexThatCannotBeMadeAgainIsNotUsed) {
  Section_CreateTables(6);
  ASSERT_TRUE(Account_OpenFile('V', 6));
  DATA4 *table = Section_State('V')->table;
  const TAG4INFO unfiltered[] = {{"KEYWORD_TAG", "KEYWORD", "", 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
  // Gives the table a tag that can be read but has no filter, so the open has to replace it and
  // not just notice it.
  ASSERT_EQ(i4create(table, unfiltered), 0);
  Section_CloseTable('V');
  Ui_RecordedMessages().clear();
  // The new index is created under a name with ".CD$" in it, so this stops the making of the index
  // while the table itself can still be opened.
  g_failCreates = ".CD$";
  Os_SetFaultHook(FailCreatesOf);
  EXPECT_FALSE(Account_OpenFile('V', 6));
  Os_SetFaultHook(nullptr);
  // The table had been opened far enough to see the misfit, yet no handle may be left in the
  // section's state.
  EXPECT_EQ(Section_State('V')->table, nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_NE(Ui_RecordedMessages()[0].text.find("could not be opened"),
            std::string::npos)
      << Ui_RecordedMessages()[0].text;
  // Once the disk takes the new index, the section opens with the
  // catalogue's tag.
  Ui_RecordedMessages().clear();
  ASSERT_TRUE(Account_OpenFile('V', 6));
  EXPECT_STREQ(t4filter(d4tagSelected(Section_State('V')->table)),
               ".NOT. DELETED()");
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  Section_CloseTable('V');
}

TEST_F(SectionTablesTest, TablesThatCannotBeCreatedAreNamed) {
  // A directory in the place of the mail table.
  fs::create_directories(TableFile(9, "mail", ".DBF"));
  // The folder in the way makes one of the nine creations fail. The phone table, last in SECTIONS,
  // must still be made, and the message names only the section that failed.
  Section_CreateTables(9);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_NE(Ui_RecordedMessages()[0].text.find("e-mail accounts"),
            std::string::npos)
      << Ui_RecordedMessages()[0].text;
  EXPECT_EQ(Ui_RecordedMessages()[0].text.find("WWW"), std::string::npos);
  EXPECT_TRUE(fs::exists(TableFile(9, "phone", ".DBF")));
}

}  // namespace

namespace {

bool FailAllWrites(const char *, const std::string &) { return false; }

// Nine failed tables give one message that lists all nine titles, not nine messages one after the
// other.
TEST_F(SectionTablesTest, DiskFullAtCreationIsReportedOnce) {
  Os_SetFaultHook(FailAllWrites);
  Section_CreateTables(2);
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  const std::string &text = Ui_RecordedMessages()[0].text;
  for (const char *title : {"WWW logins", "e-mail accounts", "credit cards",
                            "CD keys", "serial numbers", "bank accounts",
                            "lock combinations", "notes", "phone numbers"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Section Tables");
  // A later open on a disk that is still full cannot make the missing
  // table again and says so; once there is room it is made anew.
  Ui_RecordedMessages().clear();
  Os_SetFaultHook(FailAllWrites);
  EXPECT_FALSE(Account_OpenFile('^', 2));
  Os_SetFaultHook(nullptr);
  // The first message tells that the table is missing, the second that the section could not be
  // opened because making it anew failed too.
  ASSERT_EQ(Ui_RecordedMessages().size(), 2u);
  EXPECT_NE(Ui_RecordedMessages()[0].text.find("was missing"),
            std::string::npos);
  EXPECT_NE(Ui_RecordedMessages()[1].text.find("could not be opened"),
            std::string::npos);
  EXPECT_FALSE(Session_Ending());
  Ui_RecordedMessages().clear();
  EXPECT_TRUE(Account_OpenFile('^', 2));
  // The one message is the notice that the table was made anew. The failed try before it left
  // nothing behind that would hinder this open.
  EXPECT_EQ(Ui_RecordedMessages().size(), 1u);
  Section_CloseTable('^');
}

}  // namespace
