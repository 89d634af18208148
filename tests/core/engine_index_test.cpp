// Tables with a structural index: the header flag, navigation in tag order
// with a filter, seek, the index kept current by writes and rebuilt by pack.
#include "tests/core/keyword_table_fixture.h"

namespace {
// Follows one tagged table through its life: filled out of order, walked and searched by key,
// edited, closed, reopened, packed and extended, with the walk compared after each stage. The
// steps build on one another, so a changed keyword or record order shifts later expectations. Two
// short tests cover a table without tags and a create that fails.
void Add(DATA4 *data, const char *keyword) {
  ASSERT_EQ(d4appendBlank(data), 0);
  f4assign(d4field(data, "KEYWORD"), keyword);
  f4memoAssign(d4field(data, "NOTES"), keyword);
}
}  // namespace

TEST_F(EngineTest, TaggedTableNavigatesInKeyOrder) {
  DATA4 *data =
      d4create(&code, Path("www").c_str(), kKeywordFields, kKeywordTags);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(Os_Exists(Path("WWW.CDX")));
  for (const char *k : {"mango", "Apple", "kiwi", "banana", "cherry"}) {
    Add(data, k);
  }
  // Tag names compare without case and by their first ten characters, so both spellings come down
  // to KEYWORD_TA.
  TAG4 *tag = d4tag(data, "keyword_tag");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(d4tag(data, "KEYWORD_TAG_LONGER_NAME"), tag);  // cut to 10
  EXPECT_EQ(d4tag(data, "OTHER"), nullptr);
  // Creating tags selects none, so the first walk follows record order.
  EXPECT_EQ(d4tagSelected(data), nullptr);
  EXPECT_EQ(
      Keyword_Walk(data),
      (std::vector<std::string>{"mango", "Apple", "kiwi", "banana", "cherry"}));
  d4tagSelect(data, tag);
  EXPECT_EQ(d4tagSelected(data), tag);
  EXPECT_EQ(
      Keyword_Walk(data),
      (std::vector<std::string>{"Apple", "banana", "cherry", "kiwi", "mango"}));
  // Seek: a key starting with the text, else the next, else the end.
  EXPECT_EQ(d4seek(data, "KI"), 0);
  EXPECT_EQ(Str(data, "KEYWORD"), "kiwi");
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "kiwi");
  EXPECT_EQ(d4seek(data, "C"), 0);
  EXPECT_EQ(Str(data, "KEYWORD"), "cherry");
  // No key starts with D; the position goes to the next key, KIWI, and r4after tells this apart
  // from a match.
  EXPECT_EQ(d4seek(data, "D"), r4after);
  EXPECT_EQ(Str(data, "KEYWORD"), "kiwi");
  EXPECT_EQ(d4seek(data, "ZZZ"), r4eof);
  EXPECT_EQ(d4eof(data), 1);
  // The failed seek left the table at its end, so a record is made current before stepping back.
  ASSERT_EQ(d4bottom(data), 0);
  EXPECT_EQ(Str(data, "KEYWORD"), "mango");
  EXPECT_EQ(d4skip(data, -1), 0);
  EXPECT_EQ(Str(data, "KEYWORD"), "kiwi");

  // An edited key moves; a deleted record leaves the filtered order.
  ASSERT_EQ(d4seek(data, "BANANA"), 0);
  f4assign(d4field(data, "KEYWORD"), "zucchini");
  // This seek also moves off the edited record without an explicit flush; the walk below shows its
  // key has gone from second place to last.
  ASSERT_EQ(d4seek(data, "CHERRY"), 0);
  ASSERT_EQ(d4delete(data), 0);
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "kiwi", "mango", "zucchini"}));
  // Deleting only marks the record, so all five remain until the pack.
  d4tagSelect(data, nullptr);
  EXPECT_EQ(Keyword_Walk(data).size(),
            5u);  // record order keeps deleted records
  ASSERT_EQ(d4close(data), 0);

  std::string dbf = ReadFileBytes(Path("WWW.DBF"));
  EXPECT_EQ(dbf[28], 1);

  // Reopened, the index is there; pack rebuilds it.
  data = d4open(&code, Path("www").c_str());
  ASSERT_NE(data, nullptr);
  // The earlier tag came from the closed handle, so it is looked up again.
  tag = d4tag(data, "KEYWORD_TAG");
  ASSERT_NE(tag, nullptr);
  d4tagSelect(data, tag);
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "kiwi", "mango", "zucchini"}));
  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(d4recCount(data), 4);
  // The pack keeps the selection, and the tag pointer stays valid.
  EXPECT_EQ(d4tagSelected(data), tag);
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "kiwi", "mango", "zucchini"}));
  ASSERT_EQ(d4seek(data, "ZUCCHINI"), 0);
  // The deleted cherry was record 5, so no remaining record changes number.
  EXPECT_EQ(d4recNo(data), 4);
  // Only KEYWORD was edited, so the memo still holds the old word.
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "banana");
  // Shows that the rebuilt index still takes new keys.
  Add(data, "avocado");
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "avocado", "kiwi", "mango",
                                      "zucchini"}));
  ASSERT_EQ(d4memoCompress(data), 0);
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "avocado", "kiwi", "mango",
                                      "zucchini"}));
  d4close(data);
}

TEST_F(EngineTest, TableWithoutTagsHasNoIndex) {
  DATA4 *data = d4create(&code, Path("t").c_str(), kKeywordFields, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4tag(data, "KEYWORD_TAG"), nullptr);
  d4close(data);
  EXPECT_FALSE(Os_Exists(Path("T.CDX")));
  // Byte 28 of the header is the index flag, 1 in the tagged table above.
  EXPECT_EQ(ReadFileBytes(Path("T.DBF"))[28], 0);
}

TEST_F(EngineTest, BadTagExpressionFailsTheCreate) {
  const TAG4INFO tags[] = {{"BAD", "NOSUCHFIELD", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(d4create(&code, Path("t").c_str(), kKeywordFields, tags), nullptr);
  // A failed create must leave none of its files behind.
  EXPECT_FALSE(Os_Exists(Path("T.DBF")));
  EXPECT_FALSE(Os_Exists(Path("T.FPT")));
  EXPECT_FALSE(Os_Exists(Path("T.CDX")));
}
