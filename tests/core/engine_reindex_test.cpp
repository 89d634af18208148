// A table whose structural index was lost opens without tags, and i4create
// makes the index again from the table's records.
#include "storage/cdx_check.h"
#include "storage/engine_internal.h"
#include "tests/core/keyword_table_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The position gives the record number: "pear" is record 1 and "banana" record 4. A walk without a
// tag yields this order, with the deleted "fig" included.
const std::vector<std::string> kRecordOrder = {"pear", "Apple", "fig",
                                               "banana"};
// In tag order, "fig" (deleted) left out by the filter.
const std::vector<std::string> kTagOrder = {"Apple", "banana", "pear"};

// Fixture around one table, T. Make builds it on disk and leaves it closed, so a test can damage
// or save the files before Open. A null data means that no table is open; Close and TearDown
// depend on that.
struct EngineReindex : EngineTest {
  DATA4 *data = nullptr;
  // T.DBF with the records of kRecordOrder, "fig" deleted; with kKeywordTags
  // when tagged.
  void Make(bool tagged) {
    data = d4create(&code, Path("t").c_str(), kKeywordFields,
                    tagged ? kKeywordTags : nullptr);
    // A failing ASSERT in a helper returns from the helper, not from the test that called it.
    ASSERT_NE(data, nullptr);
    for (const std::string &k : kRecordOrder) {
      ASSERT_EQ(d4appendBlank(data), 0);
      f4assign(d4field(data, "KEYWORD"), k.c_str());
      ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), ("about " + k).c_str()),
                0);
      if (k == "fig") {
        ASSERT_EQ(d4delete(data), 0);
      }
    }
    ASSERT_EQ(d4close(data), 0);
    // Clearing the handle keeps TearDown from closing the table a second time.
    data = nullptr;
  }
  void Open() {
    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
  }
  void Close() {
    if (data != nullptr) {
      EXPECT_EQ(d4close(data), 0);
    }
    data = nullptr;
  }
  // The rebuilt index: order, filter, seek, the header flag, the file's
  // structure.
  void ExpectIndexed() {
    TAG4 *tag = d4tag(data, "KEYWORD_TAG");
    ASSERT_NE(tag, nullptr);
    d4tagSelect(data, tag);
    EXPECT_EQ(Keyword_Walk(data), kTagOrder);
    // The key is UPPER(KEYWORD), so the search text is in capitals while the record found holds
    // "pear".
    EXPECT_EQ(d4seek(data, "PEAR"), 0);
    EXPECT_EQ(Str(data, "KEYWORD"), "pear");
    EXPECT_EQ(Trimmed(f4memoStr(d4field(data, "NOTES"))), "about pear");
    // No key starts with C. The seek stops on the next higher key, PEAR, and reports r4after; "Q"
    // below sorts after the last key and gives r4eof.
    EXPECT_EQ(d4seek(data, "C"), r4after);
    EXPECT_EQ(Str(data, "KEYWORD"), "pear");
    EXPECT_EQ(d4seek(data, "FIG"), r4after);  // deleted: not in the tag
    EXPECT_EQ(d4seek(data, "Q"), r4eof);
    // Bit 0 of header byte 28 says that the table has a structural index. The mask leaves the
    // other bits of the byte out of the check.
    EXPECT_EQ(ReadFileBytes(Path("T.DBF"))[28] & 1, 1);
    EXPECT_EQ(CdxCheck_Index(data->index), "");
  }
  // Closes a table left open by a test, also one that ended early at an ASSERT, before the base
  // class tears down.
  void TearDown() override {
    if (data != nullptr) d4close(data);
    EngineTest::TearDown();
  }
};
}  // namespace

TEST_F(EngineReindex, LostIndexOpensWithoutTagsAndIsMadeAgain) {
  struct Case {
    const char *what;
    bool remove;
    // The content to put in place of T.CDX, except that "100" and "600" are lengths: that many
    // leading bytes of the good index are kept.
    std::string bytes;
  };
  const Case cases[] = {
      {"deleted", true, ""},
      {"cut to 0 bytes", false, ""},
      {"cut to 100 bytes", false, "100"},
      {"cut to 600 bytes", false, "600"},
      {"junk", false, std::string(1500, '\x5A')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Make(true);
    const std::string dbf = ReadFileBytes(Path("T.DBF"));
    const std::string cdx = ReadFileBytes(Path("T.CDX"));
    // Makes sure that keeping 600 bytes really cuts something off.
    ASSERT_GT(cdx.size(), 600u);
    if (c.remove) {
      ASSERT_TRUE(Os_Remove(Path("T.CDX")));
    } else if (c.bytes == "100" || c.bytes == "600") {
      ASSERT_TRUE(
          WriteFileBytes(Path("T.CDX"), cdx.substr(0, std::stoul(c.bytes))));
    } else {
      ASSERT_TRUE(WriteFileBytes(Path("T.CDX"), c.bytes));
    }
    Open();
    EXPECT_EQ(d4tag(data, "KEYWORD_TAG"), nullptr);
    EXPECT_EQ(d4tagSelected(data), nullptr);
    EXPECT_EQ(d4recCount(data), 4);
    EXPECT_EQ(Keyword_Walk(data), kRecordOrder);
    // The table is readable in record order, but a seek needs a tag and says so with e4index.
    EXPECT_EQ(d4seek(data, "PEAR"), e4index);
    Close();
    EXPECT_EQ(ReadFileBytes(Path("T.DBF")), dbf);  // opening changed nothing

    Open();
    ASSERT_EQ(i4create(data, kKeywordTags), 0);
    ExpectIndexed();
    // The new index follows changes and survives a reopen.
    ASSERT_EQ(d4appendBlank(data), 0);
    f4assign(d4field(data, "KEYWORD"), "cherry");
    // The new record has not been flushed; the close writes it and puts its key into the index.
    Close();
    EXPECT_FALSE(Os_Exists(Path("T.CD$")));
    Open();
    TAG4 *tag = d4tag(data, "KEYWORD_TAG");
    ASSERT_NE(tag, nullptr);
    d4tagSelect(data, tag);
    EXPECT_EQ(Keyword_Walk(data),
              (std::vector<std::string>{"Apple", "banana", "cherry", "pear"}));
    EXPECT_EQ(CdxCheck_Index(data->index), "");
    Close();
    // The next case creates T again, which would be refused while the old files are there.
    ASSERT_TRUE(Os_Remove(Path("T.DBF")));
    ASSERT_TRUE(Os_Remove(Path("T.FPT")));
    ASSERT_TRUE(Os_Remove(Path("T.CDX")));
  }
}

TEST_F(EngineReindex, TableWithoutAnIndexGetsOne) {
  Make(false);
  EXPECT_EQ(ReadFileBytes(Path("T.DBF"))[28], 0);
  Open();
  // A changed record not written yet is indexed too.
  ASSERT_EQ(d4go(data, 1), 0);
  // The name in the file is still "pear" when i4create runs. Finding "Quince" in the walk shows
  // that the pending change was taken into account.
  f4assign(d4field(data, "KEYWORD"), "Quince");
  ASSERT_EQ(i4create(data, kKeywordTags), 0);
  EXPECT_EQ(d4recNo(data), 1);  // the current record stays
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "banana", "Quince"}));
  EXPECT_EQ(ReadFileBytes(Path("T.DBF"))[28], 1);
  EXPECT_EQ(CdxCheck_Index(data->index), "");
  Close();
  Open();
  EXPECT_NE(d4tag(data, "KEYWORD_TAG"), nullptr);
}

TEST_F(EngineReindex, ExistingIndexIsReplaced) {
  Make(true);
  Open();
  const TAG4INFO other[] = {{"KW", "KEYWORD", nullptr, 0, 0},
                            {nullptr, nullptr, nullptr, 0, 0}};
  // Selects a tag of the index about to be replaced. After i4create there must be no selection
  // left over, and the old name must no longer be found.
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  ASSERT_EQ(i4create(data, other), 0);
  EXPECT_EQ(d4tagSelected(data), nullptr);
  EXPECT_EQ(d4tag(data, "KEYWORD_TAG"), nullptr);
  d4tagSelect(data, d4tag(data, "KW"));
  // No filter, and plain byte order: the deleted record is in.
  EXPECT_EQ(Keyword_Walk(data),
            (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  Close();
  Open();
  EXPECT_EQ(d4tag(data, "KEYWORD_TAG"), nullptr);
  ASSERT_NE(d4tag(data, "KW"), nullptr);
  EXPECT_EQ(CdxCheck_Index(data->index), "");
}

TEST_F(EngineReindex, RefusedTagListsLeaveTheIndexAsItWas) {
  Make(true);
  const std::string cdx = ReadFileBytes(Path("T.CDX"));
  Open();
  const TAG4INFO bad[] = {{"BAD", "NOSUCHFIELD", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
  const TAG4INFO none[] = {{nullptr, nullptr, nullptr, 0, 0}};
  EXPECT_EQ(i4create(data, bad), e4index);
  EXPECT_EQ(i4create(data, none), e4param);
  EXPECT_EQ(i4create(data, nullptr), e4param);
  EXPECT_EQ(i4create(nullptr, kKeywordTags), e4param);
  EXPECT_FALSE(Os_Exists(Path("T.CD$")));
  TAG4 *tag = d4tag(data, "KEYWORD_TAG");
  ASSERT_NE(tag, nullptr);
  d4tagSelect(data, tag);
  EXPECT_EQ(Keyword_Walk(data), kTagOrder);
  Close();
  // As it was, but for its change mark (the handle began a change: the
  // mark tells other handles to read the index again).
  std::string after = ReadFileBytes(Path("T.CDX"));
  ASSERT_EQ(after.size(), cdx.size());
  EXPECT_NE(after.substr(8, 4), "HCVQ");
  after.replace(8, 4, cdx.substr(8, 4));
  EXPECT_EQ(after, cdx);
}

TEST_F(EngineReindex, LeftoverTemporaryIndexIsRemovedAtOpen) {
  Make(true);
  // Stands for a rebuild that was cut short. The open removes this file and goes on with the sound
  // T.CDX beside it.
  ASSERT_TRUE(WriteFileBytes(Path("T.CD$"), std::string(700, 'x')));
  Open();
  EXPECT_FALSE(Os_Exists(Path("T.CD$")));
  EXPECT_NE(d4tag(data, "KEYWORD_TAG"), nullptr);
}

TEST_F(EngineReindex, GarbageTagExpressionStillFailsTheOpen) {
  Make(true);
  std::string cdx = ReadFileBytes(Path("T.CDX"));
  size_t at = cdx.find("UPPER(KEYWORD)");
  ASSERT_NE(at, std::string::npos);
  // Offset 13 is the closing bracket of the 14 characters. The length stays the same, so the file
  // is otherwise intact; unlike a cut index, this one makes the open fail instead of opening
  // without tags.
  cdx[at + 13] = '+';  // "UPPER(KEYWORD+"
  ASSERT_TRUE(WriteFileBytes(Path("T.CDX"), cdx));
  const std::string dbf = ReadFileBytes(Path("T.DBF"));
  code.errorCode = 0;
  EXPECT_EQ(d4open(&code, Path("t").c_str()), nullptr);
  EXPECT_LT(code.errorCode, 0);
  EXPECT_EQ(ReadFileBytes(Path("T.DBF")), dbf);
  EXPECT_EQ(ReadFileBytes(Path("T.CDX")), cdx);
}

namespace {
// Number of hook calls let through before the failures start. Set together with g_seen before each
// installation of the hook.
int g_allowed = 0;
int g_seen = 0;
// Lets g_allowed writes, truncates and syncs through, then fails them all.
bool DiskFillsUp(const char *, const std::string &) {
  // Compares the count before raising it: with g_allowed at 2, the first two calls pass and the
  // third fails. Counting goes on regardless, which lets the test also measure how many calls a
  // full run makes.
  return g_seen++ < g_allowed;
}
}  // namespace

// Whatever write fails on the way, the table opens afterwards with all its
// records, and with either no index or a sound one.
TEST_F(EngineReindex, FullDiskLeavesATableThatOpens) {
  for (bool hadIndex : {false, true}) {
    SCOPED_TRACE(hadIndex ? "replacing an index" : "index lost");
    Make(true);
    if (!hadIndex) {
      ASSERT_TRUE(Os_Remove(Path("T.CDX")));
    }
    const std::string dbf = ReadFileBytes(Path("T.DBF"));
    const std::string cdx = hadIndex ? ReadFileBytes(Path("T.CDX")) : "";
    Open();
    // Far more than the run needs, so nothing fails and g_seen ends as the number of operations in
    // one complete i4create.
    g_allowed = 1 << 30;
    g_seen = 0;
    Os_SetFaultHook(DiskFillsUp);
    ASSERT_EQ(i4create(data, kKeywordTags), 0);
    // The hook comes off before the close, so the operations of the close are not part of the
    // total.
    Os_SetFaultHook(nullptr);
    const int total = g_seen;
    Close();
    ASSERT_GT(total, 0);
    // Each round fails one operation later than the last. As allowed stays below the total, every
    // run must hit a failure and i4create must report it.
    for (int allowed = 0; allowed < total; ++allowed) {
      SCOPED_TRACE(std::to_string(allowed) + " writes allowed");
      // The previous round may have changed the files, so each one starts from the saved bytes.
      // The result of removing T.CDX is ignored because there may be none.
      ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
      if (hadIndex) {
        ASSERT_TRUE(WriteFileBytes(Path("T.CDX"), cdx));
      } else {
        Os_Remove(Path("T.CDX"));
      }
      Open();
      g_allowed = allowed;
      g_seen = 0;
      Os_SetFaultHook(DiskFillsUp);
      EXPECT_LT(i4create(data, kKeywordTags), 0);
      Os_SetFaultHook(nullptr);
      Close();
      Open();
      EXPECT_FALSE(Os_Exists(Path("T.CD$")));
      EXPECT_EQ(Keyword_Walk(data), kRecordOrder);
      TAG4 *tag = d4tag(data, "KEYWORD_TAG");
      // A failed replacement must leave an index with the old tag. Where the index was lost there
      // may be one or not, but one that is found must pass the checks below.
      if (hadIndex) {
        EXPECT_NE(tag, nullptr);
      }
      if (tag != nullptr) {
        d4tagSelect(data, tag);
        EXPECT_EQ(Keyword_Walk(data), kTagOrder);
        EXPECT_EQ(CdxCheck_Index(data->index), "");
      }
      Close();
    }
    ASSERT_TRUE(Os_Remove(Path("T.DBF")));
    ASSERT_TRUE(Os_Remove(Path("T.FPT")));
    Os_Remove(Path("T.CDX"));
  }
}

// The pack builds the index anew over the records that stay. Keys ascend
// with the record number, except for a run at the front whose keys sort
// last; each pass adds one record to that run (and deletes the last
// record), so the place where record 4096 falls in its leaf moves through a
// whole leaf.
TEST_F(EngineTest, PackRebuildsTheLeafWhereRecordNumbersPass4095) {
  static const FIELD4INFO fields[] = {{"KEYWORD", 'C', 50, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  const TAG4INFO tags[] = {{"KEYWORD", "KEYWORD", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  DATA4 *data = d4create(&code, Path("t").c_str(), fields, tags);
  ASSERT_NE(data, nullptr);
  FIELD4 *keyword = d4field(data, "KEYWORD");
  char key[16];
  const long total = 4300;
  for (long r = 1; r <= total; ++r) {
    ASSERT_EQ(d4appendBlank(data), 0);
    // Padding to seven digits makes byte order agree with number order: k0000999 comes before
    // k0001000.
    std::snprintf(key, sizeof key, "k%07ld", r);
    f4assign(keyword, key);
  }
  TAG4 *tag = d4tag(data, "KEYWORD");
  for (long moved = 1; moved <= 120; ++moved) {
    SCOPED_TRACE(moved);
    ASSERT_EQ(d4go(data, moved), 0);
    std::snprintf(key, sizeof key, "z%07ld", moved);
    f4assign(keyword, key);
    // Leaving the record writes its new key. Deleting the last record means the pack renumbers
    // none of the others, so record 4096 keeps both its number and its key throughout.
    ASSERT_EQ(d4go(data, d4recCount(data)), 0);
    ASSERT_EQ(d4delete(data), 0);
    ASSERT_EQ(d4pack(data), 0);
    ASSERT_EQ(CdxCheck_Index(data->index), "");
    ASSERT_EQ(d4recCount(data), total - moved);
    // The pack has built a new index, so the tag is looked up again instead of using the earlier
    // pointer.
    tag = d4tag(data, "KEYWORD");
    d4tagSelect(data, tag);
    // 4096 is the first record number that needs 13 bits. 4300 records less 120 leave 4180, so it
    // is present in every pass.
    std::snprintf(key, sizeof key, "k%07ld", 4096L);
    ASSERT_EQ(d4seek(data, key), 0);
    EXPECT_EQ(d4recNo(data), 4096);
    // The z keys sort after the k keys, and the one just assigned is the highest of them.
    ASSERT_EQ(d4bottom(data), 0);
    EXPECT_EQ(d4recNo(data), moved);
    d4tagSelect(data, nullptr);
  }
  // The whole order: the k keys by record number, then the z run.
  d4tagSelect(data, tag);
  std::vector<long> order;
  // The size limit ends the walk should damaged links lead it in a circle.
  for (int rc = d4top(data); rc == 0 && order.size() <= size_t(total);
       rc = d4skip(data, 1))
    order.push_back(d4recNo(data));
  std::vector<long> want;
  // Records 121 to 4180 still have k keys; 1 to 120 follow with their z keys, 4180 in total.
  for (long r = 121; r <= total - 120; ++r) want.push_back(r);
  for (long r = 1; r <= 120; ++r) want.push_back(r);
  EXPECT_EQ(order, want);
  EXPECT_EQ(d4close(data), 0);
}
