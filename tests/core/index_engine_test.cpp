// The index through the table engine: a WWW-layout table with KEYWORD_TAG,
// appended, edited, deleted, packed and reopened.
#include "tests/core/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const FIELD4INFO kWwwFields[] = {
    {"KEYWORD", 'C', 50, 0, 0}, {"URL", 'C', 1024, 0, 0},
    {"USER_ID", 'C', 50, 0, 0}, {"PASSWORD", 'C', 50, 0, 0},
    {"NOTES", 'M', 5120, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kKeywordTag[] = {
    {"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

// Drives the index only through the table calls. Each test starts with Create, and data is the one
// open table that the helpers share; TearDown closes it if it is still set.
struct IndexEngine : EngineTest {
  DATA4 *data = nullptr;
  void Create() {
    data = d4create(&code, Path("www1").c_str(), kWwwFields, kKeywordTag);
    ASSERT_NE(nullptr, data);
    Select();
  }
  // Moves and seeks go by the selected tag, so this is repeated after each open. The lower-case
  // name also shows that the lookup ignores case.
  void Select() {
    TAG4 *tag = d4tag(data, "keyword_tag");
    ASSERT_NE(nullptr, tag);
    d4tagSelect(data, tag);
  }
  void Reopen() {
    ASSERT_EQ(0, d4close(data));
    data = d4open(&code, Path("www1").c_str());
    ASSERT_NE(nullptr, data);
    Select();
  }
  // The assignment only fills the current record; it is written when the table next moves, appends
  // or closes.
  void Add(const std::string &keyword) {
    ASSERT_EQ(0, d4appendBlank(data));
    f4assign(d4field(data, "KEYWORD"), keyword.c_str());
  }
  // Walks the selected tag from its top until a call returns nonzero, and so leaves the table off
  // the record it was on.
  std::vector<std::string> Keywords() {
    std::vector<std::string> out;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
      out.push_back(Str(data, "KEYWORD"));
    return out;
  }
  void TearDown() override {
    if (data) d4close(data);
    EngineTest::TearDown();
  }
};

TEST_F(IndexEngine, TagOrderFollowsAppendsEditsAndDeletes) {
  Create();
  // These become records 1 to 5. Keys compare by byte value, so the capital Z sorts before the
  // small letters.
  for (const char *k : {"mail", "Zebra", "apple", "bank", "apple"}) Add(k);
  EXPECT_EQ(
      (std::vector<std::string>{"Zebra", "apple", "apple", "bank", "mail"}),
      Keywords());
  // Rename "bank" and delete one "apple" (record 3): both are written as
  // the table moves on.
  ASSERT_EQ(0, d4seek(data, "bank"));
  f4assign(d4field(data, "KEYWORD"), "credit");
  // Of the two equal keys, records 3 and 5, the seek must find the lower record number.
  ASSERT_EQ(0, d4seek(data, "apple"));
  EXPECT_EQ(3, d4recNo(data));
  ASSERT_EQ(0, d4delete(data));
  EXPECT_EQ((std::vector<std::string>{"Zebra", "apple", "credit", "mail"}),
            Keywords());
  Reopen();
  EXPECT_EQ((std::vector<std::string>{"Zebra", "apple", "credit", "mail"}),
            Keywords());
  // Removes record 3 for good, so records 4 and 5 become 3 and 4 and the tag must be built again
  // with the new numbers.
  ASSERT_EQ(0, d4pack(data));
  EXPECT_EQ(4, d4recCount(data));
  EXPECT_EQ((std::vector<std::string>{"Zebra", "apple", "credit", "mail"}),
            Keywords());
  ASSERT_EQ(0, d4seek(data, "apple"));
  EXPECT_EQ(4, d4recNo(data));  // was 5: renumbered by the pack
}

TEST_F(IndexEngine, SeekResults) {
  Create();
  for (const char *k : {"amazon", "bank", "bank account", "mail"}) Add(k);
  struct Case {
    const char *text;
    int rc;
    const char *keyword;
  };
  // A text matches a key that begins with it, and trailing blanks match the field's padding. With
  // no match the seek stops on the next higher key with r4after: "c" falls between "bank account"
  // and "mail", and "Amazon" comes before "amazon". Past the last key it gives r4eof.
  const Case cases[] = {{"bank", 0, "bank"},
                        {"ban", 0, "bank"},
                        {"bank   ", 0, "bank"},
                        {"bank a", 0, "bank account"},
                        {"bank account and more", r4after, "mail"},
                        {"c", r4after, "mail"},
                        {"Amazon", r4after, "amazon"},
                        {"z", r4eof, nullptr}};
  for (const Case &c : cases) {
    EXPECT_EQ(c.rc, d4seek(data, c.text)) << c.text;
    if (c.keyword) {
      EXPECT_EQ(c.keyword, Str(data, "KEYWORD")) << c.text;
    } else {
      EXPECT_NE(0, d4eof(data)) << c.text;
    }
  }
}

TEST_F(IndexEngine, TagNameIsStoredCutAndUpperCase) {
  Create();
  Add("x");
  ASSERT_EQ(0, d4close(data));
  // Cleared so that TearDown does not close the table a second time if a check below fails.
  data = nullptr;
  std::string cdx = ReadFileBytes(Path("WWW1.CDX"));
  ASSERT_GE(cdx.size(), 2048u);
  EXPECT_EQ(0xE0, static_cast<unsigned char>(cdx[14]));
  EXPECT_EQ(0x68, static_cast<unsigned char>(cdx[1536 + 14]));
  // The directory leaf stores the name's bytes at the end of its page.
  EXPECT_EQ("KEYWORD_TA", cdx.substr(1024 + 512 - 10, 10));
  // The length is given because the text has zero bytes inside: 7 letters, a zero, 15 characters
  // of filter and a zero make 24.
  EXPECT_EQ(std::string("KEYWORD\0.NOT. DELETED()\0", 24),
            cdx.substr(1536 + 512, 24));
  data = d4open(&code, Path("www1").c_str());
  ASSERT_NE(nullptr, data);
  // A name is cut to ten characters before it is compared, so the full name and "keyword_ta" both
  // match, while the nine of "KEYWORD_T" do not: the lookup is no prefix search.
  EXPECT_NE(nullptr, d4tag(data, "KEYWORD_TAG"));
  EXPECT_NE(nullptr, d4tag(data, "keyword_ta"));
  EXPECT_EQ(nullptr, d4tag(data, "KEYWORD_T"));
}

TEST_F(IndexEngine, BadTagExpressionFailsTheCreate) {
  // The plus sign has no right-hand operand. The failed create must leave neither the table nor
  // the index file behind.
  const TAG4INFO bad[] = {{"KEYWORD_TAG", "KEYWORD +", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(nullptr, d4create(&code, Path("bad").c_str(), kWwwFields, bad));
  EXPECT_FALSE(Os_Exists(Path("BAD.DBF")));
  EXPECT_FALSE(Os_Exists(Path("BAD.CDX")));
}

TEST_F(IndexEngine, StaleIndexIsRebuiltFromTheTable) {
  Create();
  // Gives key1000 down to key701. As text, "key1000" sorts first, because 1 comes before 7.
  for (int i = 0; i < 300; ++i) Add("key" + std::to_string(1000 - i));
  Reopen();
  std::string before = ReadFileBytes(Path("WWW1.CDX"));
  // More changes, then the old index with its mark set, as a crash after
  // the first change would leave it.
  ASSERT_EQ(0, d4top(data));
  // Deletes key1000, the first in tag order, which leaves 299 keys; the 50 new ones make 349.
  // "new9" ends the list since 9 sorts after the 4 of "new49".
  ASSERT_EQ(0, d4delete(data));
  for (int i = 0; i < 50; ++i) Add("new" + std::to_string(i));
  ASSERT_EQ(0, d4close(data));
  before.replace(8, 4, "HCVQ");  // the mark of an index being changed
  ASSERT_TRUE(WriteFileBytes(Path("WWW1.CDX"), before));
  data = d4open(&code, Path("www1").c_str());
  ASSERT_NE(nullptr, data);
  Select();
  std::vector<std::string> keys = Keywords();
  ASSERT_EQ(349u, keys.size());
  EXPECT_EQ("key701", keys.front());
  EXPECT_EQ("new9", keys.back());
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

}  // namespace
