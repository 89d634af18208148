// The keyword list's texts of a section whose index was damaged: the walk
// ends, the index is rebuilt at once, the person is told, and every record
// is listed.
#include "base/ui_seam.h"
#include "sections/section_catalog.h"
#include "sections/section_keywords.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine_internal.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
uint32_t Le(const std::string &b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint32_t Be(const std::string &b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The one tag's leaves, left to right: its header follows the tag
// directory's header and leaf; its root is one level above the leaves.
std::vector<uint32_t> Leaves(const std::string &b) {
  const uint32_t header = 1536;
  const uint32_t root = Le(b, header);
  const unsigned keyLength = static_cast<unsigned char>(b[header + 12]);
  if (b[root] & 2) return {root};
  std::vector<uint32_t> out;
  const unsigned count = static_cast<unsigned char>(b[root + 2]);
  for (unsigned i = 0; i < count; ++i)
    out.push_back(Be(b, root + 12 + i * (keyLength + 8) + keyLength + 4));
  return out;
}

bool FailIndexCopies(const char *operation, const std::string &path) {
  return !(std::string(operation) == "create" && path.size() > 4 &&
           path.substr(path.size() - 4) == ".CD$");
}

class SectionKeywordsTest : public ProgramDirTest {
 protected:
  std::vector<std::string> expected;
  std::string cdx;
  // The WWW table of account 3 with 300 records, its last leaf linked back
  // to its first.
  void SetUp() override {
    ProgramDirTest::SetUp();
    Section_CreateTables(3);
    ASSERT_TRUE(Account_OpenFile(SECTION_WWW, 3));
    DATA4 *table = Section_State(SECTION_WWW)->table;
    for (int i = 0; i < 300; ++i) {
      std::string keyword = "site " + std::to_string((i * 37) % 1000);
      ASSERT_EQ(d4appendBlank(table), 0);
      f4assign(Section_Field(SECTION_WWW, 0), keyword.c_str());
      expected.push_back(Padded(keyword, 50));
    }
    std::sort(expected.begin(), expected.end());
    // Undamaged, the list is read without a word.
    EXPECT_EQ(expected, Section_Keywords(SECTION_WWW));
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    Section_CloseTable(SECTION_WWW);
    cdx = dir.path() + "3" + Sep() + "WWW3.CDX";
    std::string bytes = ReadFileBytes(cdx);
    std::vector<uint32_t> leaf = Leaves(bytes);
    ASSERT_GE(leaf.size(), 3u);
    for (int k = 0; k < 4; ++k)  // the right sibling, little-endian
      bytes[leaf.back() + 8 + k] =
          static_cast<char>((leaf[0] >> (8 * k)) & 0xFF);
    ASSERT_TRUE(WriteFileBytes(cdx, bytes));
    ASSERT_TRUE(Account_OpenFile(SECTION_WWW, 3));
  }
};

TEST_F(SectionKeywordsTest, ALoopingIndexIsRebuiltAndEveryRecordListed) {
  EXPECT_EQ(expected, Section_Keywords(SECTION_WWW));
  ASSERT_EQ(1u, Ui_RecordedMessages().size());
  EXPECT_EQ(
      "The index of the WWW logins section was damaged and has been rebuilt.",
      Ui_RecordedMessages()[0].text);
  DATA4 *table = Section_State(SECTION_WWW)->table;
  EXPECT_EQ(d4tag(table, "KEYWORD_TAG"), d4tagSelected(table));
  EXPECT_EQ(expected.front(), f4str(Section_Field(SECTION_WWW, 0)));
  // The rebuilt index is sound: the next open trusts it.
  Section_CloseTable(SECTION_WWW);
  long repairs = Table_IndexRepairCount();
  ASSERT_TRUE(Account_OpenFile(SECTION_WWW, 3));
  EXPECT_EQ(repairs, Table_IndexRepairCount());
  EXPECT_EQ(expected, Section_Keywords(SECTION_WWW));
  EXPECT_EQ(1u, Ui_RecordedMessages().size());
}

TEST_F(SectionKeywordsTest, AnIndexThatCannotBeRebuiltIsReported) {
  Os_SetFaultHook(FailIndexCopies);
  std::vector<std::string> listed = Section_Keywords(SECTION_WWW);
  Os_SetFaultHook(nullptr);
  EXPECT_LE(listed.size(), expected.size());
  ASSERT_EQ(1u, Ui_RecordedMessages().size());
  EXPECT_EQ(
      "The index of the WWW logins section is damaged and could not be "
      "rebuilt.",
      Ui_RecordedMessages()[0].text);
  EXPECT_NE(0u, Ui_RecordedMessages()[0].style & UI_MB_ICONERROR);
  // The next open rebuilds it from the table.
  Section_CloseTable(SECTION_WWW);
  long repairs = Table_IndexRepairCount();
  ASSERT_TRUE(Account_OpenFile(SECTION_WWW, 3));
  EXPECT_EQ(repairs + 1, Table_IndexRepairCount());
  EXPECT_EQ(expected, Section_Keywords(SECTION_WWW));
}
}  // namespace
