// Tag order, filter upkeep and seeks through the index interface, over an
// in-memory table.
#include "tests/core/index_fixture.h"
#include "storage/cdx_check.h"
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the order of tags, their filters and the results of seeks by calling the index functions
// directly over a table in memory. The table and the index are separate, so each change is made in
// the table and then reported to the index, which the fixture's Add and Rewrite do together. Walks
// give record numbers, numbered from 1 in the order the records were appended. The later tests use
// tables of their own for numeric keys, a directory of many tags and the limit on key length.
const TAG4INFO kKeywordTag[] = {
    {"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

// A unique_ptr calls its deleter only for a pointer that is not null, so a failed create or open
// never reaches Index_Close.
struct IndexCloser {
  void operator()(IndexFile *index) const { Index_Close(index); }
};
using IndexPtr = std::unique_ptr<IndexFile, IndexCloser>;

class IndexOrder : public ::testing::Test {
 protected:
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 10}}, {"NOTE", {'C', 5}}}};
  std::string Path() const { return dir.file("T.CDX"); }

  // Indexes the records already in the table. Those appended later have to go through Add.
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
  // The record joins the table first, because its position there is the record number the index
  // stores. Failures are reported with EXPECT, as ASSERT cannot be used in a function that returns
  // a value.
  long Add(IndexFile *index, const std::string &keyword) {
    long r = table.Append(table.Make(keyword));
    EXPECT_EQ(0, Index_RecordAppended(index, r, table.At(r)));
    return r;
  }
  void Rewrite(IndexFile *index, long r, std::vector<unsigned char> image) {
    // Copied before the table row is replaced, since the index needs the old image to find the
    // entry it has to remove or move.
    std::vector<unsigned char> old = table.records[static_cast<size_t>(r - 1)];
    table.records[static_cast<size_t>(r - 1)] = image;
    EXPECT_EQ(0, Index_RecordWritten(index, r, old.data(), image.data()));
  }
};

TEST_F(IndexOrder, KeysOrderAsUnsignedBytesThenRecordNumber) {
  table.Append(table.Make("apple"));
  table.Append(table.Make("Zebra"));
  // The byte 0xE9 is above all ASCII letters, so this record sorts last. Compared as signed
  // characters it would come first.
  table.Append(table.Make("\xE9t\xE9"));
  table.Append(table.Make("apple"));
  table.Append(table.Make("Apple"));
  IndexPtr index = Create(kKeywordTag);
  ASSERT_TRUE(index);
  TAG4 *tag = Index_FindTag(index.get(), "keyword_tag");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag, Index_FindTag(index.get(), "KEYWORD_TA"));
  EXPECT_EQ(tag, Index_FindTag(index.get(), "Keyword_Tag_And_More"));
  // Lookups ignore case and cut the name to ten characters, but a shorter name does not match as a
  // prefix.
  EXPECT_EQ(nullptr, Index_FindTag(index.get(), "KEYWORD"));
  EXPECT_EQ((std::vector<long>{5, 2, 1, 4, 3}), Tag_Walk(tag, table));
  // The exact reverse, so the two "apple" records come back as 4, 1.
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
  // Descending order turns the record numbers around as well: the two "a" records come as 5, 2.
  EXPECT_EQ((std::vector<long>{4, 1, 5, 2, 3}), Tag_Walk(down, table));
  // In upper case, records 3 and 5 repeat the keys of 1 and 2 and are left out, so the first
  // record with a key holds its place.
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
  // '0' sorts before every letter, so no key lies further down.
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
  // KEYWORD is ten bytes wide, so "alphabet  xyz" is cut to "alphabet" and two blanks, which is
  // the key of record 3.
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
    // At the end there is no record to compare, so the 0 in that case is not checked.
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
  // Record 4 was deleted before the index was built and does not appear.
  EXPECT_EQ((std::vector<long>{1, 3, 2}), Tag_Walk(tag, table));
  EXPECT_FALSE(Tag_Accepts(tag, table.At(4)));
  ASSERT_EQ(0, Index_BeginChange(index.get()));
  Rewrite(index.get(), 3, table.Make("three", true));  // deleted: leaves
  EXPECT_EQ((std::vector<long>{1, 2}), Tag_Walk(tag, table));
  Rewrite(index.get(), 4, table.Make("gone"));  // recalled: joins
  // The order is now "gone", "two", "zero", which are records 4, 2 and 1.
  Rewrite(index.get(), 1, table.Make("zero"));  // key moves
  EXPECT_EQ((std::vector<long>{4, 2, 1}), Tag_Walk(tag, table));
  // Stepping from a record the filter leaves out: its neighbours.
  long r = 0;
  // Record 3 has no entry, so the step works from where its key "three" would stand: "two" follows
  // it and "gone" comes before it.
  EXPECT_EQ(0, Tag_Step(tag, table.At(3), 3, 1, &r));
  EXPECT_EQ(2, r);
  EXPECT_EQ(0, Tag_Step(tag, table.At(3), 3, -1, &r));
  EXPECT_EQ(4, r);
  // Closed before the file is opened again, so the second walk reads what was written to disk.
  index.reset();
  IndexOpenOutcome outcome = INDEX_FAILED;
  index = Reopen(&outcome);
  ASSERT_TRUE(index);
  EXPECT_NE(INDEX_FAILED, outcome);
  EXPECT_EQ((std::vector<long>{4, 2, 1}),
            Tag_Walk(Index_FindTag(index.get(), "KEYWORD_TAG"), table));
}

TEST_F(IndexOrder, ExpressionsThatDoNotParseFailTheCreate) {
  // Some of these break off or leave a quote or bracket open, and others name an unknown field or
  // mix types, such as text plus a number. "KEYWORD = 'a'" gives a truth value, which cannot serve
  // as a key.
  const char *bad[] = {"KEYWORD +",   "NOSUCH",          "UPPER(KEYWORD",
                       "\"open",      "KEYWORD = 'a'",   "",
                       "KEYWORD + 1", "DELETED() + 'a'", "((((KEYWORD)))"};
  for (const char *expression : bad) {
    const TAG4INFO tags[] = {{"T", expression, nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    EXPECT_FALSE(Create(tags)) << expression;
    // A failed create must not leave an index file behind.
    EXPECT_FALSE(Os_Exists(Path())) << expression;
  }
  // A filter has to give a truth value, and KEYWORD is text.
  const TAG4INFO badFilter[] = {{"T", "KEYWORD", "KEYWORD", 0, 0},
                                {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_FALSE(Create(badFilter));
}

}  // namespace

namespace {

TEST(IndexKeys, NumericTagsOrderByValueAndSeekExactly) {
  TempDir dir;
  MemTable table{{{"AMOUNT", {'N', 8}}, {"NAME", {'C', 4}}}};
  // As text, "9" would sort after "250". By value the order is -100, -3.5, 0, 9, 10, 10, 250.
  for (const char *v : {"10", "-3.5", "", "250", "9", "-100", "10"})
    table.Append(table.Make(v));
  const TAG4INFO tags[] = {{"AMOUNT", "AMOUNT", nullptr, 0, 0},
                           {"DOWN", "-AMOUNT", "AMOUNT > 0", 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  IndexPtr index(Index_Create(dir.file("N.CDX"), table.layout, tags,
                              table.Count(), table.Reader()));
  ASSERT_TRUE(index);
  TAG4 *amount = Index_FindTag(index.get(), "AMOUNT");
  TAG4 *down = Index_FindTag(index.get(), "DOWN");
  // Blank reads as 0.
  EXPECT_EQ((std::vector<long>{6, 2, 3, 5, 1, 7, 4}), Tag_Walk(amount, table));
  // The filter drops zero and negative amounts. The tag ascends over negated values, so the equal
  // tens stay in record order as 1, 7, where a descending tag would turn them around.
  EXPECT_EQ((std::vector<long>{4, 1, 7, 5}), Tag_Walk(down, table));
  long r = 0;
  EXPECT_EQ(0, Tag_Seek(amount, "10", &r));
  EXPECT_EQ(1, r);
  // The text is read as a number: after 11 the next value is 250, in record 4.
  EXPECT_EQ(r4after, Tag_Seek(amount, "11", &r));
  EXPECT_EQ(4, r);
  EXPECT_EQ(r4eof, Tag_Seek(amount, "1000", &r));
  EXPECT_EQ(0, Tag_Seek(amount, "-3.5", &r));
  EXPECT_EQ(2, r);
}

TEST(IndexKeys, ManyTagsNeedALargerDirectory) {
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 8}}}};
  for (const char *k : {"b", "a", "c"}) table.Append(table.Make(k));
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i)
    names.push_back("TAG_NUMBER" + std::to_string(i));
  std::vector<TAG4INFO> tags;
  // The names are all in place by now and the vector does not grow again, so the pointers taken
  // from them stay valid. Odd tags are descending.
  for (int i = 0; i < 60; ++i) {
    // Names are cut to 10 characters: make them differ there.
    names[static_cast<size_t>(i)] = "T" + std::to_string(1000 + i) + "_TAG";
    tags.push_back(TAG4INFO{names[static_cast<size_t>(i)].c_str(), "KEYWORD",
                            nullptr, 0, static_cast<unsigned short>(i % 2)});
  }
  tags.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
  {
    // The index closes at the end of this block, so the open below reads the directory back from
    // the file.
    IndexPtr index(Index_Create(dir.file("M.CDX"), table.layout, tags.data(),
                                table.Count(), table.Reader()));
    ASSERT_TRUE(index);
  }
  IndexOpenOutcome outcome;
  IndexPtr index(Index_Open(dir.file("M.CDX"), table.layout, table.Count(),
                            table.Reader(), &outcome));
  ASSERT_TRUE(index);
  EXPECT_EQ(INDEX_OPENED, outcome);
  ASSERT_EQ(60, Index_TagCount(index.get()));
  EXPECT_EQ("", CdxCheck_Index(index.get()));
  CdxTreeStats stats;
  EXPECT_EQ("",
            CdxCheck_Tree(Index_DirectoryTree(index.get()), &stats, nullptr));
  // Sixty names do not fit on one page, so the directory has a root above its leaves.
  EXPECT_EQ(2u, stats.depth);
  // With "b", "a" and "c" as records 1 to 3, ascending tags give 2, 1, 3 and descending ones 3, 1,
  // 2.
  for (int i = 0; i < 60; ++i) {
    TAG4 *tag =
        Index_FindTag(index.get(), names[static_cast<size_t>(i)].c_str());
    ASSERT_TRUE(tag) << names[static_cast<size_t>(i)];
    EXPECT_EQ(
        i % 2 ? (std::vector<long>{3, 1, 2}) : (std::vector<long>{2, 1, 3}),
        Tag_Walk(tag, table));
  }
  // Two tags whose names agree in their first 10 characters are one name.
  const TAG4INFO clash[] = {{"KEYWORD_TAG1", "KEYWORD", nullptr, 0, 0},
                            {"keyword_tag2", "KEYWORD", nullptr, 0, 0},
                            {nullptr, nullptr, nullptr, 0, 0}};
  // Both names become KEYWORD_TA once cut and put in upper case, so the create is refused.
  EXPECT_FALSE(IndexPtr(Index_Create(dir.file("C.CDX"), table.layout, clash,
                                     table.Count(), table.Reader())));
}

}  // namespace

namespace {

TEST(IndexKeys, CharacterKeysAreAtMostOneHundredBytes) {
  TempDir dir;
  MemTable table{{{"A", {'C', 60}}, {"B", {'C', 41}}}};
  // 60 + 41 is 101 bytes, one more than a key may have.
  const TAG4INFO hundredOne[] = {{"T", "A + B", nullptr, 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_FALSE(IndexPtr(Index_Create(dir.file("X.CDX"), table.layout,
                                     hundredOne, 0, table.Reader())));
  // T is 60 + 60 = 120 bytes wide and U is 41 + 60 = 101.
  const TAG4INFO hundred[] = {{"T", "A + UPPER(A)", nullptr, 0, 0},
                              {"U", "B + A", nullptr, 0, 0},
                              {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_FALSE(IndexPtr(Index_Create(dir.file("X.CDX"), table.layout, hundred,
                                     0, table.Reader())));
  // 60 + 40 is exactly 100 bytes, the longest key accepted. The table has no records, so the width
  // comes from the field definitions alone.
  MemTable exact{{{"A", {'C', 60}}, {"B", {'C', 40}}}};
  const TAG4INFO ok[] = {{"T", "A + B", nullptr, 0, 0},
                         {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_TRUE(IndexPtr(
      Index_Create(dir.file("X.CDX"), exact.layout, ok, 0, exact.Reader())));
}

}  // namespace
