// Tag order, filter upkeep and seeks through the index interface, over an
// in-memory table.
#include "tests/core/index_fixture.h"
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const TAG4INFO kKeywordTag[] = {
    {"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

struct IndexCloser {
  void operator()(IndexFile *index) const { Index_Close(index); }
};
using IndexPtr = std::unique_ptr<IndexFile, IndexCloser>;

class IndexOrder : public ::testing::Test {
 protected:
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 10}}, {"NOTE", {'C', 5}}}};
  std::string Path() const { return dir.file("T.CDX"); }

  IndexPtr Create(const TAG4INFO *tags) {
    return IndexPtr(Index_Create(Path(), table.layout, tags, table.Count(),
                                 table.Reader()));
  }
  IndexPtr Reopen(IndexOpenOutcome *outcome = nullptr) {
    IndexOpenOutcome o;
    IndexPtr p(Index_Open(Path(), table.layout, table.Count(), table.Reader(),
                          outcome ? outcome : &o));
    return p;
  }
  long Add(IndexFile *index, const std::string &keyword) {
    long r = table.Append(table.Make(keyword));
    EXPECT_EQ(0, Index_RecordAppended(index, r, table.At(r)));
    return r;
  }
  void Rewrite(IndexFile *index, long r, std::vector<unsigned char> image) {
    std::vector<unsigned char> old = table.records[static_cast<size_t>(r - 1)];
    table.records[static_cast<size_t>(r - 1)] = image;
    EXPECT_EQ(0, Index_RecordWritten(index, r, old.data(), image.data()));
  }
};

TEST_F(IndexOrder, KeysOrderAsUnsignedBytesThenRecordNumber) {
  table.Append(table.Make("apple"));
  table.Append(table.Make("Zebra"));
  table.Append(table.Make("\xE9t\xE9"));
  table.Append(table.Make("apple"));
  table.Append(table.Make("Apple"));
  IndexPtr index = Create(kKeywordTag);
  ASSERT_TRUE(index);
  TAG4 *tag = Index_FindTag(index.get(), "keyword_tag");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag, Index_FindTag(index.get(), "KEYWORD_TA"));
  EXPECT_EQ(tag, Index_FindTag(index.get(), "Keyword_Tag_And_More"));
  EXPECT_EQ(nullptr, Index_FindTag(index.get(), "KEYWORD"));
  EXPECT_EQ((std::vector<long>{5, 2, 1, 4, 3}), Tag_Walk(tag, table));
  EXPECT_EQ((std::vector<long>{3, 4, 1, 2, 5}), Tag_Walk(tag, table, false));
}

TEST_F(IndexOrder, DescendingWalksInReverseAndUniqueKeepsOnePerKey) {
  const TAG4INFO tags[] = {{"DOWN", "KEYWORD", nullptr, 0, 1},
                           {"ONCE", "UPPER(KEYWORD)", "", 1, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  for (const char *k : {"b", "a", "B", "c", "a"}) table.Append(table.Make(k));
  IndexPtr index = Create(tags);
  ASSERT_TRUE(index);
  TAG4 *down = Index_FindTag(index.get(), "down");
  TAG4 *once = Index_FindTag(index.get(), "ONCE");
  ASSERT_TRUE(down && once);
  EXPECT_EQ((std::vector<long>{4, 1, 5, 2, 3}), Tag_Walk(down, table));
  EXPECT_EQ((std::vector<long>{2, 1, 4}), Tag_Walk(once, table));
  // A further "A" stays out of the unique tag; a new key joins it.
  Add(index.get(), "A");
  long d = Add(index.get(), "d");
  EXPECT_EQ((std::vector<long>{2, 1, 4, d}), Tag_Walk(once, table));
  long r = 0;
  EXPECT_EQ(0, Tag_Seek(down, "a", &r));
  EXPECT_EQ(5, r);  // the first "a" in descending order
  EXPECT_EQ(r4after, Tag_Seek(down, "bb", &r));
  EXPECT_EQ(1, r);  // the next key down from "bb" is "b"
  EXPECT_EQ(r4eof, Tag_Seek(down, "0", &r));
}

TEST_F(IndexOrder, SeekResults) {
  for (const char *k : {"beta", "alpha", "alphabet", "gamma"})
    table.Append(table.Make(k));
  IndexPtr index = Create(kKeywordTag);
  ASSERT_TRUE(index);
  TAG4 *tag = Index_FindTag(index.get(), "KEYWORD_TAG");
  struct Case {
    const char *text;
    int rc;
    long recNo;
  };
  const Case cases[] = {
      {"alp", 0, 2},              // shorter than the key: a prefix
      {"alpha", 0, 2},            // a whole key
      {"alpha     ", 0, 2},       // trailing blanks do not count
      {"alphabet", 0, 3},         // the longer key
      {"alphabet  xyz", 0, 3},    // longer than the key: cut
      {"alphabetz", r4after, 1},  // between keys
      {"", 0, 2},                 // empty: the first entry
      {"a", 0, 2},
      {"c", r4after, 4},
      {"zzz", r4eof, 0},
      {"Gamma", r4after, 2},  // 'G' sorts before 'a'
  };
  for (const Case &c : cases) {
    long r = 0;
    EXPECT_EQ(c.rc, Tag_Seek(tag, c.text, &r)) << c.text;
    if (c.rc != r4eof) {
      EXPECT_EQ(c.recNo, r) << c.text;
    }
  }
}

TEST_F(IndexOrder, FilterFollowsDeletionAndKeyChanges) {
  for (const char *k : {"one", "two", "three"}) table.Append(table.Make(k));
  table.Append(table.Make("gone", true));
  IndexPtr index = Create(kKeywordTag);
  ASSERT_TRUE(index);
  TAG4 *tag = Index_FindTag(index.get(), "KEYWORD_TAG");
  EXPECT_EQ((std::vector<long>{1, 3, 2}), Tag_Walk(tag, table));
  EXPECT_FALSE(Tag_Accepts(tag, table.At(4)));
  ASSERT_EQ(0, Index_BeginChange(index.get()));
  Rewrite(index.get(), 3, table.Make("three", true));  // deleted: leaves
  EXPECT_EQ((std::vector<long>{1, 2}), Tag_Walk(tag, table));
  Rewrite(index.get(), 4, table.Make("gone"));  // recalled: joins
  Rewrite(index.get(), 1, table.Make("zero"));  // key moves
  EXPECT_EQ((std::vector<long>{4, 2, 1}), Tag_Walk(tag, table));
  // Stepping from a record the filter leaves out: its neighbours.
  long r = 0;
  EXPECT_EQ(0, Tag_Step(tag, table.At(3), 3, 1, &r));
  EXPECT_EQ(2, r);
  EXPECT_EQ(0, Tag_Step(tag, table.At(3), 3, -1, &r));
  EXPECT_EQ(4, r);
  index.reset();
  IndexOpenOutcome outcome = INDEX_FAILED;
  index = Reopen(&outcome);
  ASSERT_TRUE(index);
  EXPECT_NE(INDEX_FAILED, outcome);
  EXPECT_EQ((std::vector<long>{4, 2, 1}),
            Tag_Walk(Index_FindTag(index.get(), "KEYWORD_TAG"), table));
}

TEST_F(IndexOrder, ExpressionsThatDoNotParseFailTheCreate) {
  const char *bad[] = {"KEYWORD +",   "NOSUCH",          "UPPER(KEYWORD",
                       "\"open",      "KEYWORD = 'a'",   "",
                       "KEYWORD + 1", "DELETED() + 'a'", "((((KEYWORD)))"};
  for (const char *expression : bad) {
    const TAG4INFO tags[] = {{"T", expression, nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    EXPECT_FALSE(Create(tags)) << expression;
    EXPECT_FALSE(Os_Exists(Path())) << expression;
  }
  const TAG4INFO badFilter[] = {{"T", "KEYWORD", "KEYWORD", 0, 0},
                                {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_FALSE(Create(badFilter));
}

}  // namespace
