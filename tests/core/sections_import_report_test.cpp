// The import's preview as the person reads it: the summary sentence and the
// details, with a block for each kind of thing the import would cut, change
// or leave out, and never a field's value.
#include "sections/ansi_text.h"
#include "sections/import_preview.h"
#include "sections/import_report.h"
#include "sections/section_catalog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kBitwardenHeader[] =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
    "login_username,login_password,login_totp\n";

class ImportReportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Ansi_UseCodePage(1252)); }
  void TearDown() override { Ansi_UseCodePage(0); }

  void Preview(const std::string &bytes, ImportPreview *preview) {
    ExistingKeywords existing;
    existing.keywords[0] = {"Mail"};  // the WWW table has one already
    Import_PreviewBytes(bytes, 1, existing, preview);
  }
};

// One file with something of every kind: a keyword the section has, one
// given twice in the file, a value longer than its field, a character the
// code page lacks, a row with a column missing.
TEST_F(ImportReportTest, EveryKindOfFindingHasItsBlock) {
  const std::string longUser(60, 'u');
  ImportPreview preview;
  Preview(
      std::string(kBitwardenHeader) +
          ",,login,Mail,,,0,https://mail.example.org,annie.user,secret-1,\n" +
          ",,login,Long,,,0,https://long.example.org," + longUser +
          ",secret-2,\n" +
          ",,note,Idea,\xE5\xAD\x97 and \xE5\xAD\x97,,0,,,,\n" +
          ",,login,Long,,,0,https://b/,bob,secret-3,\n" + ",,login,Short\n",
      &preview);
  ASSERT_EQ(preview.failure, "");
  EXPECT_EQ(Import_PreviewSummary(preview),
            "4 records from this Bitwarden file will be added. None of the "
            "records there is changed.");
  const std::string details = Import_PreviewDetails(preview);
  EXPECT_EQ(details,
            "Records to add:\r\n"
            "  WWW logins: 3\r\n"
            "  Notes: 1\r\n"
            "Values cut to their field's width (1):\r\n"
            "  line 3, WWW logins \"Long\": User ID keeps 49 of its 60 "
            "characters\r\n"
            "Characters the ANSI code page cannot hold (1):\r\n"
            "  \"\xE5\xAD\x97\" becomes \"?\" (2 times, first on line 4)\r\n"
            "Keywords that are there already (2):\r\n"
            "  line 2, WWW logins \"Mail\": the section has a record of that "
            "keyword\r\n"
            "  line 5, WWW logins \"Long\": an earlier row of the file has it "
            "too\r\n"
            "Rows that are not imported (1):\r\n"
            "  line 6: " +
                preview.unreadRows.at(0).reason + "\r\n");
  for (const char *secret : {"secret-1", "secret-2", "secret-3", "annie.user"})
    EXPECT_EQ(details.find(secret), std::string::npos) << secret;
}

TEST_F(ImportReportTest, AFileWithNothingToAddOrThatCannotBeRead) {
  ImportPreview headerOnly;
  Preview(kBitwardenHeader, &headerOnly);
  EXPECT_EQ(Import_PreviewSummary(headerOnly),
            "There is no record to import in this Bitwarden file.");
  EXPECT_EQ(Import_PreviewDetails(headerOnly), "");

  ImportPreview notCsv;
  Preview(std::string("\x89PNG\r\n\x1A\n\0\0", 10), &notCsv);
  ASSERT_NE(notCsv.failure, "");
  EXPECT_EQ(Import_PreviewSummary(notCsv), notCsv.failure);
  EXPECT_EQ(Import_PreviewDetails(notCsv), "");

  ImportPreview ansi;
  Preview("name,url,username,password,note\nCaf\xE9,https://a/,u,pw,\n", &ansi);
  ASSERT_TRUE(ansi.readAsAnsi);
  EXPECT_EQ(Import_PreviewDetails(ansi).substr(0, 47),
            "The file is not UTF-8 text: its bytes are read ");
}

}  // namespace
