// Export to CSV: the program's own columns, the rows of every section, the
// round trip through an import into a new account, and a file made for the
// person alone that a failure never leaves half-written.
#include "base/table_files.h"
#include "sections/csv_columns.h"
#include "sections/csv_export.h"
#include "sections/csv_reader.h"
#include "sections/import_apply.h"
#include "sections/import_preview.h"
#include "storage/osfile.h"
#include "storage/scramble.h"
#include "tests/core/account_tables_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Every field of every section has its page's label, and the columns after
// KeePassXC's are exactly the fields no KeePassXC column takes, each named
// once.
TEST(CsvColumns, EveryFieldHasALabelAndOneColumn) {
  std::set<std::string> names(KEEPASSXC_COLUMNS,
                              KEEPASSXC_COLUMNS + KEEPASSXC_COLUMN_COUNT);
  size_t fields = 0;
  size_t roles = 0;
  for (const SectionInfo &info : SECTIONS) {
    for (int f = 0; f < info.fieldCount; ++f) {
      const char *name = info.fields[f].name;
      // A field without a label of its own gets its name back.
      EXPECT_NE(static_cast<const void *>(Csv_FieldLabel(info.code, name)),
                static_cast<const void *>(name))
          << info.stem << " " << name;
      ++fields;
    }
    for (CsvRole role : {CSV_ROLE_TITLE, CSV_ROLE_USER, CSV_ROLE_PASSWORD,
                         CSV_ROLE_URL, CSV_ROLE_NOTES}) {
      const char *field = Csv_RoleField(info, role);
      if (field == nullptr) continue;
      EXPECT_NE(Section_LayoutField(info, field), nullptr) << field;
      ++roles;
    }
  }
  for (const OwnColumn &own : Csv_OwnColumns())
    EXPECT_TRUE(names.insert(Csv_OwnColumnName(own)).second)
        << Csv_OwnColumnName(own);
  EXPECT_EQ(Csv_OwnColumns().size() + roles, fields);
  EXPECT_EQ(Csv_OwnColumnName(Csv_OwnColumns()[0]),
            "CD keys: Product");  // cdkey is the second row of SECTIONS
}

class ExportTest : public AccountTablesTest {
 protected:
  void SetUp() override {
    AccountTablesTest::SetUp();
    MakeAccount(1, "ann");
  }
};

TEST_F(ExportTest, RowsHoldEveryFieldWithTheOtherFieldsAlsoInTheNotes) {
  AddRecord(1, SECTION_WWW,
            {{"KEYWORD", "Gmail"},
             {"USER_ID", "ann"},
             {"PASSWORD", Text_Scramble("s3cret", 1)},
             {"URL", "https://mail.example/"},
             {"NOTES", "my notes"}});
  AddRecord(1, SECTION_MAIL,
            {{"KEYWORD", "ISP"},
             {"PROVIDER", "Caf\xE9 Net"},
             {"PRIM_DNS", "1.1.1.1"}});
  std::string csv;
  std::string cause;
  ASSERT_TRUE(Export_Rows(1, &csv, &cause));
  const CsvContent content = Csv_Parse(csv, CSV_QUOTES_DOUBLED);
  ASSERT_EQ(content.rows.size(), 3u);
  const std::vector<std::string> &header = content.rows[0].values;
  ASSERT_EQ(header.size(), KEEPASSXC_COLUMN_COUNT + Csv_OwnColumns().size());
  EXPECT_EQ(header[1], "Title");
  const std::vector<std::string> &www = content.rows[1].values;
  EXPECT_EQ(std::vector<std::string>(www.begin(), www.begin() + 6),
            (std::vector<std::string>{"WWW logins", "Gmail", "ann", "s3cret",
                                      "https://mail.example/", "my notes"}));
  const std::vector<std::string> &mail = content.rows[2].values;
  EXPECT_EQ(mail[0], "e-mail accounts");
  EXPECT_EQ(mail[5],
            "Name of Internet Service Provider: Caf\xC3\xA9 Net\r\n"
            "Primary DNS: 1.1.1.1");
  for (size_t c = KEEPASSXC_COLUMN_COUNT; c < header.size(); ++c) {
    if (header[c] == "e-mail accounts: Primary DNS") {
      EXPECT_EQ(mail[c], "1.1.1.1");
    } else if (header[c] ==
               "e-mail accounts: Name of Internet Service Provider") {
      EXPECT_EQ(mail[c], "Caf\xC3\xA9 Net");  // UTF-8
    } else {
      EXPECT_EQ(mail[c], "") << header[c];
    }
  }
}

// Export, then import the file into a new account: the same tables, field by
// field (the passwords compared unscrambled, as each account scrambles its
// own), and the preview has nothing to report.
TEST_F(ExportTest, ImportingTheExportIntoANewAccountGivesTheSameTables) {
  ImportPreview preview;
  ASSERT_NO_FATAL_FAILURE(
      ExportIntoNewAccount(1, 2, File("out.csv"), &preview));
  EXPECT_EQ(preview.layout, "Quorvane");
  EXPECT_FALSE(preview.readAsAnsi);
  EXPECT_TRUE(preview.cuts.empty());
  EXPECT_TRUE(preview.lost.empty());
  EXPECT_TRUE(preview.unreadRows.empty());
  EXPECT_TRUE(preview.emptiedPasswords.empty());
  for (const SectionInfo &info : SECTIONS) {
    SCOPED_TRACE(info.stem);
    EXPECT_EQ(Import_RecordCount(preview, info.code), 2);
    EXPECT_EQ(Plain(2, info), Plain(1, info));
    EXPECT_EQ(TagOrder(2, info.code), TagOrder(1, info.code));
  }
}

TEST_F(ExportTest, TheFileIsForThePersonAloneAndAFailureKeepsTheOldOne) {
  AddRecord(1, SECTION_NOTES, {{"KEYWORD", "n"}, {"NOTES", "secret"}});
  const std::string path = File("out.csv");
  ASSERT_TRUE(WriteFileBytes(path, "an older export"));
  // Every write fails, as on a full disk.
  Os_SetFaultHook([](const char *op, const std::string &) {
    return std::string(op) != "write";
  });
  EXPECT_EQ(Export_WriteCsv(1, path),
            "The export could not be written: the disk is full or cannot be "
            "written.");
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(ReadFileBytes(path), "an older export");
  EXPECT_FALSE(Os_Exists(path + ".part"));

  ASSERT_EQ(Export_WriteCsv(1, path), "");
  EXPECT_NE(ReadFileBytes(path).find("\"secret\""), std::string::npos);
#ifndef _WIN32
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

TEST_F(ExportTest, ATableThatDoesNotOpenStopsTheExportBeforeAnyFile) {
  ASSERT_TRUE(
      WriteFileBytes(Table_Files(TablePath(1, SECTION_CC)).dbf, "junk"));
  const std::string path = File("out.csv");
  EXPECT_EQ(Export_WriteCsv(1, path),
            "The export could not be written: the credit cards table cannot be "
            "opened.");
  EXPECT_FALSE(Os_Exists(path));
  // A section whose table is missing has no rows, and the rest is written.
  std::filesystem::remove(Table_Files(TablePath(1, SECTION_CC)).dbf);
  EXPECT_EQ(Export_WriteCsv(1, path), "");
}

}  // namespace
