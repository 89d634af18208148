// Import from CSV: each peer's layout recognised from its documented header,
// rows mapped to the sections' records, the preview of what would be cut or
// lost, and the import itself, which only appends and leaves every table as
// it was when it fails anywhere.
#include "base/table_files.h"
#include "sections/csv_layouts.h"
#include "sections/import_apply.h"
#include "sections/import_mapping.h"
#include "sections/import_preview.h"
#include "storage/osfile.h"
#include "storage/scramble.h"
#include "tests/core/account_tables_fixture.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kKeePassXcHeader[] =
    "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\","
    "\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\r\n";
const char kKeePass1Header[] =
    "\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\r\n";
const char kBitwardenHeader[] =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
    "login_username,login_password,login_totp\n";
const char kChromeHeader[] = "name,url,username,password,note\n";
const char kFirefoxHeader[] =
    "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\","
    "\"guid\",\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\r\n";

std::vector<std::string> HeaderOf(const std::string &text) {
  return Csv_Parse(text, CSV_QUOTES_DOUBLED).rows.at(0).values;
}

TEST(CsvLayouts, EachPeersHeaderIsRecognised) {
  struct Case {
    std::string header;
    CsvLayoutKind kind;
    const char *name;
    CsvQuoting quoting;
  };
  const Case cases[] = {
      {kKeePassXcHeader, CSV_LAYOUT_KEEPASSXC, "KeePassXC", CSV_QUOTES_DOUBLED},
      {"Group,Title,Username,Password,URL,Notes\n", CSV_LAYOUT_KEEPASSXC,
       "KeePassXC", CSV_QUOTES_DOUBLED},
      {kKeePass1Header, CSV_LAYOUT_KEEPASS1, "KeePass 1.x",
       CSV_QUOTES_BACKSLASH},
      {kBitwardenHeader, CSV_LAYOUT_BITWARDEN, "Bitwarden", CSV_QUOTES_DOUBLED},
      {kChromeHeader, CSV_LAYOUT_CHROME, "Chrome", CSV_QUOTES_DOUBLED},
      {kFirefoxHeader, CSV_LAYOUT_FIREFOX, "Firefox", CSV_QUOTES_DOUBLED},
      // Letter case and blanks around the names do not matter, nor order.
      {" URL ,PASSWORD,username,Name\n", CSV_LAYOUT_CHROME, "Chrome",
       CSV_QUOTES_DOUBLED},
      {std::string(kKeePassXcHeader, sizeof kKeePassXcHeader - 3) +
           ",\"e-mail accounts: Primary DNS\"\r\n",
       CSV_LAYOUT_OWN, "Quorvane", CSV_QUOTES_DOUBLED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    CsvLayout layout;
    ASSERT_TRUE(Csv_RecognizeLayout(HeaderOf(c.header), &layout));
    EXPECT_EQ(layout.kind, c.kind);
    EXPECT_STREQ(layout.name, c.name);
    EXPECT_EQ(layout.quoting, c.quoting);
    EXPECT_EQ(layout.columns.size(), HeaderOf(c.header).size());
  }
  CsvLayout layout;
  for (const char *unknown :
       {"Title,Username,Password\n", "name,url,username\n",
        "Dear reader, this is a letter.\n", "url,username,password\n"}) {
    EXPECT_FALSE(Csv_RecognizeLayout(HeaderOf(unknown), &layout)) << unknown;
  }
}

TEST(ImportMapping, KeywordFromTheUrlsHost) {
  const struct {
    const char *url;
    const char *host;
  } cases[] = {{"https://www.example.org:8443/login?x=1", "www.example.org"},
               {"http://user:pw@host.example/", "host.example"},
               {"example.net/path", "example.net"},
               {"https://[::1]:8080/", "[::1]"},
               {"", ""}};
  for (const auto &c : cases) EXPECT_EQ(Import_UrlHost(c.url), c.host) << c.url;
}

// A record expected in a section after an import: the fields named, every
// other field empty; a password in plain text.
struct ExpectedRecord {
  SectionCode code;
  Fields fields;
};

struct LayoutSample {
  const char *name;
  std::string text;
  const char *layout;
  std::vector<ExpectedRecord> records;
};

std::vector<LayoutSample> Samples() {
  return {
      {"KeePassXC, a note with line breaks, a group naming a section",
       std::string(kKeePassXcHeader) +
           "\"Root\",\"Gmail\",\"ann@example.com\",\"s3cret\","
           "\"https://mail.google.com/\",\"first line\nsecond line\","
           "\"otpauth://totp/x\",\"0\",\"2024-01-02T03:04:05Z\",\"\"\r\n"
           "\"Root/credit cards\",\"Visa\",\"4111111111111111\",\"1234\","
           "\"\",\"\",\"\",\"\",\"\",\"\"\r\n",
       "KeePassXC",
       {{SECTION_WWW,
         {{"KEYWORD", "Gmail"},
          {"USER_ID", "ann@example.com"},
          {"PASSWORD", "s3cret"},
          {"URL", "https://mail.google.com/"},
          {"NOTES",
           "first line\r\nsecond line\r\nGroup: Root\r\n"
           "TOTP: otpauth://totp/x\r\nIcon: 0\r\n"
           "Last Modified: 2024-01-02T03:04:05Z"}}},
        {SECTION_CC,
         {{"KEYWORD", "Visa"},
          {"CARD_NUM", "4111111111111111"},
          {"PIN", "1234"}}}}},
      {"KeePass 1.x, backslash escapes",
       std::string(kKeePass1Header) +
           "\"Bank \\\"Main\\\"\",\"bob\",\"pa\\\\ss\\\"word\","
           "\"https://bank.example/\",\"line1\r\nline2\"\r\n",
       "KeePass 1.x",
       {{SECTION_WWW,
         {{"KEYWORD", "Bank \"Main\""},
          {"USER_ID", "bob"},
          {"PASSWORD", "pa\\ss\"word"},
          {"URL", "https://bank.example/"},
          {"NOTES", "line1\r\nline2"}}}}},
      {"Bitwarden, a byte-order mark, LF only, its type and fields",
       std::string("\xEF\xBB\xBF") + kBitwardenHeader +
           "Work,1,login,GitHub,,\"token: abc\npin: 42\",0,"
           "https://github.com,octo,pw1,\n"
           ",,note,Wifi,\"SSID home\nkey 123\",,,,,,\n"
           "notes,,login,In notes folder,,,,,,,\n",
       "Bitwarden",
       {{SECTION_WWW,
         {{"KEYWORD", "GitHub"},
          {"USER_ID", "octo"},
          {"PASSWORD", "pw1"},
          {"URL", "https://github.com"},
          {"NOTES",
           "folder: Work\r\nfavorite: 1\r\ntoken: abc\r\npin: 42\r\n"
           "reprompt: 0"}}},
        {SECTION_NOTES,
         {{"KEYWORD", "Wifi"}, {"NOTES", "SSID home\r\nkey 123"}}},
        {SECTION_NOTES, {{"KEYWORD", "In notes folder"}}}}},
      {"Chrome, a keyword from the host",
       std::string(kChromeHeader) +
           ",https://www.example.org:8443/login,carol,pw2,\n"
           "Shop,https://shop.example/,dave,pw3,remember me",
       "Chrome",
       {{SECTION_WWW,
         {{"KEYWORD", "www.example.org"},
          {"USER_ID", "carol"},
          {"PASSWORD", "pw2"},
          {"URL", "https://www.example.org:8443/login"}}},
        {SECTION_WWW,
         {{"KEYWORD", "Shop"},
          {"USER_ID", "dave"},
          {"PASSWORD", "pw3"},
          {"URL", "https://shop.example/"},
          {"NOTES", "remember me"}}}}},
      {"Firefox, every other column kept in the notes",
       std::string(kFirefoxHeader) +
           "\"https://accounts.example.com\",\"erin\",\"pw4\",\"\","
           "\"https://accounts.example.com\",\"{abc-123}\",\"1700000000000\","
           "\"1700000000001\",\"1700000000002\"\r\n",
       "Firefox",
       {{SECTION_WWW,
         {{"KEYWORD", "accounts.example.com"},
          {"USER_ID", "erin"},
          {"PASSWORD", "pw4"},
          {"URL", "https://accounts.example.com"},
          {"NOTES",
           "formActionOrigin: https://accounts.example.com\r\n"
           "guid: {abc-123}\r\ntimeCreated: 1700000000000\r\n"
           "timeLastUsed: 1700000000001\r\n"
           "timePasswordChanged: 1700000000002"}}}}},
  };
}

class ImportTest : public AccountTablesTest {
 protected:
  void SetUp() override {
    AccountTablesTest::SetUp();
    MakeAccount(1, "ann");
  }
  void Preview(const std::string &bytes, ImportPreview *preview,
               AccountId id = 1) {
    ASSERT_TRUE(WriteFileBytes(File("in.csv"), bytes));
    Import_Preview(File("in.csv"), id, preview);
  }
  // The expected records as the tables hold them: passwords scrambled.
  static Fields Stored(const SectionInfo &info, const Fields &given,
                       AccountId id) {
    Fields out;
    for (int f = 0; f < info.fieldCount; ++f) out[info.fields[f].name] = "";
    for (const auto &g : given) {
      out[g.first] =
          Section_FieldScrambled(*Section_LayoutField(info, g.first.c_str()))
              ? Text_Scramble(g.second.c_str(), id)
              : g.second;
    }
    return out;
  }
};

TEST_F(ImportTest, EachLayoutsSampleLandsInItsSectionsFieldByField) {
  for (const LayoutSample &sample : Samples()) {
    SCOPED_TRACE(sample.name);
    Section_CreateTables(1);  // empty tables again
    ImportPreview preview;
    Preview(sample.text, &preview);
    ASSERT_EQ(preview.failure, "");
    EXPECT_EQ(preview.layout, sample.layout);
    EXPECT_TRUE(preview.unreadRows.empty());
    EXPECT_TRUE(preview.cuts.empty());
    EXPECT_TRUE(preview.lost.empty());
    ASSERT_EQ(Import_Apply(preview, 1), "");
    for (const SectionInfo &info : SECTIONS) {
      std::vector<Fields> expected;
      for (const ExpectedRecord &e : sample.records)
        if (e.code == info.code) expected.push_back(Stored(info, e.fields, 1));
      EXPECT_EQ(Import_RecordCount(preview, info.code),
                static_cast<int>(expected.size()))
          << info.stem;
      EXPECT_EQ(Records(1, info.code), expected) << info.stem;
    }
  }
}

// What the preview lists before anything is written: values cut to their
// field (with the field and the record), characters the code page lacks
// (once each, with what they become), keywords there already or twice in
// the file, and rows that could not be read, with their line.
TEST_F(ImportTest, PreviewListsCutsLostCharactersDuplicatesAndBadRows) {
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "Gmail"}, {"USER_ID", "old"}});
  const std::string longUrl = "https://x.example/" + std::string(1100, 'u');
  const std::string longTitle(60, 'T');
  const std::string longNotes(6000, 'n');
  const std::string text =
      std::string(kChromeHeader) + "Gmail,https://mail.example/,ann,pw,\n" +
      longTitle + "," + longUrl + ",u," + std::string(60, 'p') + "," +
      longNotes + "\n" +
      "Caf\xC3\xA9 \xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0,https://a/,"
      "\xE5\xAF\x86\xE7\xA0\x81,\xD0\x9F,\n" +
      "missing,https://b/,only four\n" + "Gmail,https://c/,x,y,\n";
  ImportPreview preview;
  Preview(text, &preview);
  ASSERT_EQ(preview.failure, "");
  ASSERT_EQ(preview.records.size(), 4u);

  ASSERT_EQ(preview.cuts.size(), 4u);
  const struct {
    const char *field;
    size_t characters, kept;
  } cuts[] = {{"Keyword", 60, 49},
              {"Website URL", longUrl.size(), 1023},
              {"Password", 60, 49},
              {"Notes", 6000, 5119}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(preview.cuts[i].field, cuts[i].field);
    EXPECT_EQ(preview.cuts[i].characters, cuts[i].characters);
    EXPECT_EQ(preview.cuts[i].kept, cuts[i].kept);
    EXPECT_EQ(preview.cuts[i].line, 3u);
    EXPECT_EQ(preview.cuts[i].keyword, std::string(49, 'T'));
  }

  // é fits; П twice, о, ч, т, а, 密 and 码 do not.
  ASSERT_EQ(preview.lost.size(), 7u);
  EXPECT_EQ(preview.lost[0].character, "\xD0\x9F");
  EXPECT_EQ(preview.lost[0].count, 2u);
  EXPECT_EQ(preview.lost[0].becomes, "?");
  EXPECT_EQ(preview.lost[0].firstLine, 4u);
  EXPECT_EQ(preview.lost[5].character, "\xE5\xAF\x86");
  EXPECT_EQ(preview.records[2].values[0], "Caf\xE9 ?????");

  ASSERT_EQ(preview.duplicates.size(), 2u);
  EXPECT_EQ(preview.duplicates[0].keyword, "Gmail");
  EXPECT_EQ(preview.duplicates[0].line, 2u);
  EXPECT_FALSE(preview.duplicates[0].inFile);
  EXPECT_EQ(preview.duplicates[1].line, 6u);

  ASSERT_EQ(preview.unreadRows.size(), 1u);
  EXPECT_EQ(preview.unreadRows[0].line, 5u);
  EXPECT_EQ(preview.unreadRows[0].reason, "3 values where the header has 5");

  // The import adds; the record that was there keeps its values.
  ASSERT_EQ(Import_Apply(preview, 1), "");
  const std::vector<Fields> www = Records(1, SECTION_WWW);
  ASSERT_EQ(www.size(), 5u);
  EXPECT_EQ(www[0].at("USER_ID"), "old");
  EXPECT_EQ(www[1].at("KEYWORD"), "Gmail");
  EXPECT_EQ(www[2].at("URL").size(), 1023u);
  EXPECT_EQ(www[2].at("NOTES").size(), 5119u);
  EXPECT_EQ(TagOrder(1, SECTION_WWW).size(), 5u);
}

TEST_F(ImportTest, AFileThatCannotBeImportedSaysWhyAndAddsNothing) {
  const struct {
    const char *name;
    std::string bytes;
    const char *failure;
  } cases[] = {
      {"empty", "", "The file is empty."},
      {"only a byte-order mark and blank lines", "\xEF\xBB\xBF\r\n\r\n",
       "The file is empty."},
      {"binary", std::string("PK\x03\x04\0\0garbage", 12),
       "The file is not a CSV file: it is not text."},
      {"prose", "Dear reader,\nthis is not a table.\n",
       "The first row of the file is not the header of a layout the program "
       "knows (KeePassXC, KeePass 1.x, Bitwarden, Chrome, Firefox or its own "
       "export)."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ImportPreview preview;
    Preview(c.bytes, &preview);
    EXPECT_EQ(preview.failure, c.failure);
    EXPECT_TRUE(preview.records.empty());
    EXPECT_EQ(Import_Apply(preview, 1), "");
  }
  ImportPreview missing;
  Import_Preview(File("no such file.csv"), 1, &missing);
  EXPECT_EQ(missing.failure, "The file could not be opened.");
  EXPECT_TRUE(Records(1, SECTION_WWW).empty());
}

// A file that is not UTF-8 (Windows-1252 bytes, as older tools write) is
// read as ANSI text, byte for byte.
TEST_F(ImportTest, AFileInTheAnsiCodePageIsTakenAsItIs) {
  ImportPreview preview;
  Preview(std::string(kChromeHeader) + "Caf\xE9,https://a/,\x80uro,pw,\n",
          &preview);
  EXPECT_TRUE(preview.readAsAnsi);
  ASSERT_EQ(preview.records.size(), 1u);
  EXPECT_TRUE(preview.lost.empty());
  ASSERT_EQ(Import_Apply(preview, 1), "");
  EXPECT_EQ(Records(1, SECTION_WWW)[0].at("KEYWORD"), "Caf\xE9");
  EXPECT_EQ(Records(1, SECTION_WWW)[0].at("USER_ID"), "\x80uro");
}

// A password whose scrambled form would not read back (here a byte that
// scrambles to zero for account 200) is listed and left empty, as a page
// save refuses it.
TEST_F(ImportTest, APasswordThatCannotBeScrambledIsListedAndLeftEmpty) {
  ImportPreview preview;
  Import_PreviewBytes(std::string(kChromeHeader) + "Site,https://a/,u,8,\n",
                      200, ExistingKeywords{}, &preview);
  ASSERT_EQ(preview.records.size(), 1u);
  EXPECT_EQ(preview.records[0].values[3], "");
  ASSERT_EQ(preview.emptiedPasswords.size(), 1u);
  EXPECT_EQ(preview.emptiedPasswords[0].line, 2u);
}

// Until the copies take their places, no file of a table is written: the
// only changes to the tables' own files are the renames at the end.
std::vector<std::string> g_tableChanges;
std::string g_accountFolder;
void RecordTableChanges(const OsChange &change) {
  for (const std::string *path : {change.path, change.target}) {
    if (path == nullptr) continue;
    if (path->compare(0, g_accountFolder.size(), g_accountFolder) != 0)
      continue;
    if (path->find(IMPORT_FOLDER_NAME) != std::string::npos) continue;
    if (std::string(change.operation) == "syncdir") continue;
    g_tableChanges.push_back(change.operation);
  }
}

TEST_F(ImportTest, TheTablesAreOnlyRenamedIntoPlaceAtTheEnd) {
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "kept"}});
  ImportPreview preview;
  Preview(Samples()[0].text, &preview);
  g_tableChanges.clear();
  g_accountFolder = AccountFolder(1);
  Os_SetChangeHook(RecordTableChanges);
  const std::string result = Import_Apply(preview, 1);
  Os_SetChangeHook(nullptr);
  ASSERT_EQ(result, "");
  // Three files each of the two tables, each one rename.
  EXPECT_EQ(g_tableChanges, std::vector<std::string>(6, "replace"));
  EXPECT_FALSE(Os_Exists(AccountFolder(1) + Sep() + IMPORT_FOLDER_NAME));
}

// A failure at any one step of the file layer (a full disk, a rename the
// system refuses) leaves every file of the account as it was, and says so.
// (A step whose failure the engine may pass over, such as the flush of an
// index it rebuilds at the next open, can leave the import whole instead.)
int g_failAt = 0;
int g_calls = 0;
bool FailOnce(const char *, const std::string &) {
  return ++g_calls != g_failAt;
}

TEST_F(ImportTest, AFailureAtAnyStepLeavesEveryTableByteForByte) {
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "kept"}, {"NOTES", "a memo"}});
  AddRecord(1, SECTION_CC, {{"KEYWORD", "card"}});
  const std::string folder = AccountFolder(1);
  const std::map<std::string, std::string> before = FolderBytes(folder);
  ImportPreview preview;
  Preview(Samples()[0].text, &preview);
  // The steps of an import that goes through.
  g_failAt = 0;
  g_calls = 0;
  Os_SetFaultHook(FailOnce);
  ASSERT_EQ(Import_Apply(preview, 1), "");
  Os_SetFaultHook(nullptr);
  const int steps = g_calls;
  const std::map<std::string, std::string> after = FolderBytes(folder);
  ASSERT_NE(after, before);
  int failures = 0;
  for (g_failAt = 1; g_failAt <= steps; ++g_failAt) {
    SCOPED_TRACE("failing step " + std::to_string(g_failAt));
    PutFolderBytes(folder, before);
    g_calls = 0;
    Os_SetFaultHook(FailOnce);
    const std::string result = Import_Apply(preview, 1);
    Os_SetFaultHook(nullptr);
    if (result.empty()) {
      EXPECT_EQ(Records(1, SECTION_WWW).size(), 2u);
      EXPECT_EQ(Records(1, SECTION_CC).size(), 2u);
      continue;
    }
    ++failures;
    EXPECT_EQ(result.compare(0, 22, "Nothing was imported: "), 0) << result;
    ASSERT_EQ(Difference(FolderBytes(folder), before), "");
  }
  EXPECT_GT(failures, steps / 2);
}

TEST_F(ImportTest, AWriteProtectedTableIsNamedAndNothingIsImported) {
  const std::map<std::string, std::string> before =
      FolderBytes(AccountFolder(1));
  ImportPreview preview;
  Preview(Samples()[0].text, &preview);
  WriteProtection protection(Table_Files(TablePath(1, SECTION_CC)).dbf);
  if (!protection.protectedNow())
    GTEST_SKIP() << "files cannot be write-protected for this user here";
  EXPECT_EQ(Import_Apply(preview, 1),
            "Nothing was imported: the file CC1.DBF is write-protected.");
  protection.Lift();
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), before), "");
}

// The front end closes the open section before an import; a table still
// open is refused, as its handle would go on writing to the file replaced.
TEST_F(ImportTest, ATableStillOpenIsRefused) {
  ImportPreview preview;
  Preview(Samples()[3].text, &preview);
  const std::map<std::string, std::string> before =
      FolderBytes(AccountFolder(1));
  ASSERT_TRUE(Account_OpenFile(SECTION_NOTES, 1));
  EXPECT_EQ(Import_Apply(preview, 1),
            "Nothing was imported: the notes table is still open.");
  Section_CloseTable(SECTION_NOTES);
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), before), "");
}

// A leftover import folder (the program stopped during an import) is
// cleared by the next import.
TEST_F(ImportTest, AnEarlierImportsLeftoverFolderIsCleared) {
  const std::string leftover = AccountFolder(1) + Sep() + IMPORT_FOLDER_NAME;
  std::filesystem::create_directories(leftover);
  ASSERT_TRUE(WriteFileBytes(leftover + Sep() + "WWW1.DBF", "half"));
  ImportPreview preview;
  Preview(Samples()[3].text, &preview);
  ASSERT_EQ(Import_Apply(preview, 1), "");
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_EQ(Records(1, SECTION_WWW).size(), 2u);
}

}  // namespace
