// Tables the engine wrote, with a few bytes changed: a damaged file never
// makes a walk endless, never lets a write land on a live record or page,
// and never hides records behind an early end of the table.
#include "storage/engine_internal.h"
#include "tests/core/engine_fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const FIELD4INFO kFields[] = {{"KEYWORD", 'C', 20, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
const long kRecords = 400;
// Where the engine puts the one tag's header (after the tag directory's
// header and its root leaf).
const uint32_t kTagHeader = 1536;

uint32_t GetLe32(const std::string &b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}
void PutLe32(std::string *b, size_t at, uint32_t v) {
  b->replace(at, 4, Le32(v));
}
uint32_t GetBe32(const std::string &b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}

// Eight letters from a fixed sequence, so that the keys fill many leaves.
std::string KeyOf(long i) {
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
  std::string k(8, 'a');
  for (char &c : k) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>('a' + (x >> 16) % 26);
  }
  return k;
}

// The record number of entry i of the leaf at page, in the low bits of
// the entry.
void SetRecNo(std::string *bytes, size_t page, size_t i, uint32_t recNo) {
  std::string &b = *bytes;
  const uint32_t mask = GetLe32(b, page + 14);
  const unsigned width = static_cast<unsigned char>(b[page + 23]);
  const size_t at = page + 24 + i * width;
  uint64_t v = 0;
  for (unsigned j = 0; j < width; ++j)
    v |= uint64_t(static_cast<unsigned char>(b[at + j])) << (8 * j);
  v = (v & ~uint64_t(mask)) | (recNo & mask);
  for (unsigned j = 0; j < width; ++j)
    b[at + j] = static_cast<char>((v >> (8 * j)) & 0xFF);
}

struct Walked {
  std::vector<std::string> keys;
  int rc = 0;  // what ended the walk
};

// Walks the tag to its end, or to twice the records (a walk that long has
// looped: the table has not that many).
Walked Walk(DATA4 *data, bool forward = true) {
  Walked w;
  w.rc = forward ? d4top(data) : d4bottom(data);
  while (w.rc == 0 && w.keys.size() <= 2 * kRecords) {
    w.keys.push_back(Str(data, "KEYWORD"));
    w.rc = d4skip(data, forward ? 1 : -1);
  }
  return w;
}

struct DamagedBytes : EngineTest {
  std::vector<std::string> sorted;  // every key, in the tag's order

  void SetUp() override {
    EngineTest::SetUp();
    DATA4 *data = d4create(&code, Path("t").c_str(), kFields, kTags);
    ASSERT_NE(data, nullptr);
    for (long i = 1; i <= kRecords; ++i) {
      ASSERT_EQ(d4appendBlank(data), 0);
      f4assign(d4field(data, "KEYWORD"), KeyOf(i).c_str());
      sorted.push_back(KeyOf(i));
    }
    ASSERT_EQ(d4close(data), 0);
    std::sort(sorted.begin(), sorted.end());
  }
  std::string Cdx() const { return Path("T.CDX"); }
  DATA4 *OpenTagged() {
    DATA4 *data = d4open(&code, Path("t").c_str());
    if (data != nullptr) d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
    return data;
  }
  // The index's change mark says it is being changed ("HCVQ").
  bool MarkOnDisk() const {
    return GetLe32(ReadFileBytes(Cdx()), 8) == 0x51564348u;
  }
  // The tag's root and its leaves, left to right, as the engine wrote them
  // (a root over one level of leaves).
  uint32_t Root(const std::string &b) const { return GetLe32(b, kTagHeader); }
  std::vector<uint32_t> Leaves(const std::string &b) const {
    uint32_t root = Root(b);
    std::vector<uint32_t> out;
    if (b[root] & 2) return {root};
    unsigned count = static_cast<unsigned char>(b[root + 2]);
    for (unsigned i = 0; i < count; ++i)
      out.push_back(GetBe32(b, root + 12 + i * 28 + 24));
    return out;
  }
  // A fresh open after the damaged one: the index is rebuilt and every
  // record is in it.
  void ExpectRebuiltAtNextOpen() {
    long repairs = Table_IndexRepairCount();
    DATA4 *data = OpenTagged();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(repairs + 1, Table_IndexRepairCount());
    Walked w = Walk(data);
    EXPECT_EQ(r4eof, w.rc);
    EXPECT_EQ(sorted, w.keys);
    EXPECT_EQ(0, d4close(data));
  }
};

TEST_F(DamagedBytes, TheTableHasSeveralLeaves) {
  // The cases below change one leaf among several.
  ASSERT_GE(Leaves(ReadFileBytes(Cdx())).size(), 5u);
}

TEST_F(DamagedBytes, SiblingLinksThatLoopEndTheWalkWithDamage) {
  const std::string good = ReadFileBytes(Cdx());
  const std::vector<uint32_t> leaf = Leaves(good);
  const size_t last = leaf.size() - 1;
  struct Case {
    const char *what;
    uint32_t page;
    size_t field;  // 4 left, 8 right
    uint32_t value;
    bool forward;
  } cases[] = {
      {"a leaf names itself on its right", leaf[2], 8, leaf[2], true},
      {"the last leaf names the first", leaf[last], 8, leaf[0], true},
      {"a leaf names an earlier one", leaf[3], 8, leaf[1], true},
      {"a leaf names itself on its left", leaf[2], 4, leaf[2], false},
      {"a leaf names a later one on its left", leaf[1], 4, leaf[3], false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    PutLe32(&bytes, c.page + c.field, c.value);
    ASSERT_TRUE(WriteFileBytes(Cdx(), bytes));
    DATA4 *data = OpenTagged();
    ASSERT_NE(data, nullptr);
    Walked w = Walk(data, c.forward);
    EXPECT_EQ(e4index, w.rc);
    EXPECT_LE(w.keys.size(), sorted.size());
    EXPECT_EQ(1, d4eof(data));
    // Marked at once: a crash now still rebuilds at the next open.
    EXPECT_TRUE(MarkOnDisk());
    EXPECT_EQ(0, d4close(data));
    ExpectRebuiltAtNextOpen();
  }
}

TEST_F(DamagedBytes, AnEntryPastTheTableIsDamageNotTheEnd) {
  const std::string good = ReadFileBytes(Cdx());
  const std::vector<uint32_t> leaf = Leaves(good);
  struct Case {
    const char *what;
    uint32_t page;
    uint32_t recNo;
  } cases[] = {
      {"record 4000 in the first leaf", leaf[0], 4000},
      {"record 401 in the third leaf", leaf[2], kRecords + 1},
      {"record 0 in the second leaf", leaf[1], 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    ASSERT_EQ(c.recNo & GetLe32(bytes, c.page + 14), c.recNo);
    SetRecNo(&bytes, c.page, 0, c.recNo);
    ASSERT_TRUE(WriteFileBytes(Cdx(), bytes));
    DATA4 *data = OpenTagged();
    ASSERT_NE(data, nullptr);
    Walked w = Walk(data);
    EXPECT_EQ(e4index, w.rc);
    EXPECT_LE(w.keys.size(), sorted.size());
    EXPECT_TRUE(MarkOnDisk());
    EXPECT_EQ(0, d4close(data));
    ExpectRebuiltAtNextOpen();
  }
}

TEST_F(DamagedBytes, AWalkOverMoreEntriesThanRecordsIsDamage) {
  // Every entry names one of the first 100 records, and the table is cut
  // to those: each entry on its own looks right.
  std::string bytes = ReadFileBytes(Cdx());
  for (uint32_t page : Leaves(bytes)) {
    const size_t count = static_cast<unsigned char>(bytes[page + 2]);
    for (size_t i = 0; i < count; ++i)
      SetRecNo(&bytes, page, i, static_cast<uint32_t>(i % 100 + 1));
  }
  ASSERT_TRUE(WriteFileBytes(Cdx(), bytes));
  std::string table = ReadFileBytes(Path("T.DBF"));
  table.replace(4, 4, Le32(100));
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), table));
  DATA4 *data = OpenTagged();
  ASSERT_NE(data, nullptr);
  for (bool forward : {true, false}) {
    Walked w = Walk(data, forward);
    EXPECT_EQ(e4index, w.rc);
    EXPECT_LE(w.keys.size(), 100u);
  }
  EXPECT_EQ(0, d4close(data));
}

TEST_F(DamagedBytes, DamageFoundWhileOpenIsRepairedByI4create) {
  const std::string good = ReadFileBytes(Cdx());
  const std::vector<uint32_t> leaf = Leaves(good);
  const uint32_t root = Root(good);
  std::string widths = good;
  widths[leaf[0] + 20] = widths[leaf[0] + 21] = widths[leaf[0] + 22] = 0;
  std::string selfChild = good;
  selfChild.replace(root + 12 + 24, 4, Be32(root));
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"a leaf whose bit widths are all 0", widths},
      {"an interior node naming itself as its child", selfChild},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(Cdx(), c.bytes));
    DATA4 *data = OpenTagged();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(e4index, d4top(data));
    EXPECT_EQ(1, d4eof(data));
    EXPECT_EQ(e4index, d4seek(data, sorted[0].c_str()));
    EXPECT_TRUE(MarkOnDisk());
    // Rebuilt while the table stays open, the tag found again.
    ASSERT_EQ(0, i4create(data, kTags));
    EXPECT_EQ(nullptr, d4tagSelected(data));
    d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
    Walked w = Walk(data);
    EXPECT_EQ(r4eof, w.rc);
    EXPECT_EQ(sorted, w.keys);
    EXPECT_FALSE(MarkOnDisk());
    EXPECT_EQ(0, d4close(data));
    // The repaired index is trusted at the next open.
    long repairs = Table_IndexRepairCount();
    data = OpenTagged();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(repairs, Table_IndexRepairCount());
    EXPECT_EQ(sorted, Walk(data).keys);
    EXPECT_EQ(0, d4close(data));
  }
}

TEST_F(DamagedBytes, AFreeListNamingALivePageIsNotHandedOut) {
  const std::string good = ReadFileBytes(Cdx());
  const std::string table = ReadFileBytes(Path("T.DBF"));
  const std::vector<uint32_t> leaf = Leaves(good);
  struct Case {
    const char *what;
    uint32_t head;
  } cases[] = {
      {"a live leaf", leaf[1]},
      {"the root", Root(good)},
      {"the tag header", kTagHeader},
      {"the directory's leaf", 1024},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    PutLe32(&bytes, 4, c.head);  // the free list's head, in the file header
    ASSERT_TRUE(WriteFileBytes(Cdx(), bytes));
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), table));
    // Appends split leaves and need new pages.
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    std::vector<std::string> expected = sorted;
    for (long i = 1; i <= 300; ++i) {
      const std::string key = "m" + KeyOf(kRecords + i);
      ASSERT_EQ(0, d4appendBlank(data));
      f4assign(d4field(data, "KEYWORD"), key.c_str());
      expected.push_back(key);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(0, d4close(data));
    // Trusted at the reopen, and every record in it.
    long repairs = Table_IndexRepairCount();
    data = OpenTagged();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(repairs, Table_IndexRepairCount());
    Walked w = Walk(data);
    EXPECT_EQ(r4eof, w.rc);
    EXPECT_EQ(expected, w.keys);
    EXPECT_EQ(0, d4seek(data, sorted[200].c_str()));
    EXPECT_EQ(0, d4close(data));
  }
}

TEST_F(DamagedBytes, ASecondHandleLeavesTheFirstOnesMarkAlone) {
  DATA4 *first = d4open(&code, Path("t").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(0, d4go(first, 1));
  f4assign(d4field(first, "KEYWORD"), "aaaa changed");
  ASSERT_EQ(0, d4flush(first));
  ASSERT_TRUE(MarkOnDisk());
  // The second handle cannot trust the index the first is changing: it
  // reads in record order and changes nothing.
  DATA4 *second = d4open(&code, Path("t").c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(nullptr, d4tag(second, "KEYWORD_TAG"));
  EXPECT_EQ(kRecords, d4recCount(second));
  ASSERT_EQ(0, d4go(second, 1));
  EXPECT_EQ("aaaa changed", Str(second, "KEYWORD"));
  ASSERT_EQ(0, d4go(second, 2));
  f4assign(d4field(second, "KEYWORD"), "zzzz lost");
  EXPECT_EQ(e4write, d4flush(second));
  EXPECT_EQ(e4write, d4pack(second));
  EXPECT_EQ(e4write, i4create(second, kTags));
  EXPECT_EQ(0, d4close(second));
  EXPECT_TRUE(MarkOnDisk());
  // While the first one changes, another trusted handle may not change.
  ASSERT_EQ(0, d4go(first, 3));
  f4assign(d4field(first, "KEYWORD"), "aaab changed");
  ASSERT_EQ(0, d4flush(first));
  EXPECT_EQ(0, d4close(first));
  EXPECT_FALSE(MarkOnDisk());
  sorted.erase(std::find(sorted.begin(), sorted.end(), KeyOf(1)));
  sorted.erase(std::find(sorted.begin(), sorted.end(), KeyOf(3)));
  sorted.push_back("aaaa changed");
  sorted.push_back("aaab changed");
  std::sort(sorted.begin(), sorted.end());
  long repairs = Table_IndexRepairCount();
  DATA4 *again = OpenTagged();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(repairs, Table_IndexRepairCount());
  EXPECT_EQ(sorted, Walk(again).keys);
  EXPECT_EQ(0, d4close(again));
}

TEST_F(DamagedBytes, TwoTrustingHandlesChangeOneAtATime) {
  DATA4 *first = d4open(&code, Path("t").c_str());
  DATA4 *second = d4open(&code, Path("t").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(nullptr, d4tag(second, "KEYWORD_TAG"));
  ASSERT_EQ(0, d4go(first, 1));
  f4assign(d4field(first, "KEYWORD"), "aaaa first");
  ASSERT_EQ(0, d4flush(first));
  ASSERT_EQ(0, d4go(second, 2));
  f4assign(d4field(second, "KEYWORD"), "aaaa second");
  EXPECT_EQ(e4write, d4flush(second));
  EXPECT_EQ(0, d4close(second));
  EXPECT_TRUE(MarkOnDisk());
  EXPECT_EQ(0, d4close(first));
  EXPECT_FALSE(MarkOnDisk());
}

TEST_F(DamagedBytes, ARecordLengthPastTheFieldsIsRefusedAndNothingWritten) {
  const std::string good = ReadFileBytes(Path("T.DBF"));
  struct Case {
    const char *what;
    int low, high;
  } cases[] = {
      {"65535", 0xFF, 0xFF},
      {"one more", 22, 0},
      {"one less", 20, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes[10] = static_cast<char>(c.low);
    bytes[11] = static_cast<char>(c.high);
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), bytes));
    code.errorCode = 0;
    DATA4 *data = d4open(&code, Path("t").c_str());
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(e4data, code.errorCode);
    if (data != nullptr) {
      d4appendBlank(data);
      d4close(data);
    }
    EXPECT_EQ(bytes, ReadFileBytes(Path("T.DBF")));
  }
}

TEST_F(DamagedBytes, CreateRemovesTheTemporaryFilesOfAnOldTable) {
  // An interrupted memo compression of an old table T, with records.
  ASSERT_TRUE(WriteFileBytes(Path("T.MC$"), ReadFileBytes(Path("T.DBF"))));
  ASSERT_TRUE(WriteFileBytes(Path("T.CD$"), ReadFileBytes(Cdx())));
  ASSERT_TRUE(WriteFileBytes(Path("T.PK$"), ReadFileBytes(Path("T.DBF"))));
  ASSERT_TRUE(WriteFileBytes(Path("T.DB$"), ReadFileBytes(Path("T.DBF"))));
  ASSERT_TRUE(WriteFileBytes(Path("T.FP$"), MemoHeader(1)));
  ASSERT_TRUE(Os_Remove(Path("T.DBF")));
  ASSERT_TRUE(Os_Remove(Cdx()));
  DATA4 *data = d4create(&code, Path("t").c_str(), kFields, kTags);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(0, d4recCount(data));
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  EXPECT_EQ(r4eof, d4top(data));
  EXPECT_EQ(0, d4close(data));
  for (const char *name : {"T.MC$", "T.CD$", "T.PK$", "T.DB$", "T.FP$"})
    EXPECT_FALSE(Os_Exists(Path(name))) << name;
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(0, d4recCount(data));
  EXPECT_EQ(0, d4close(data));
}

TEST_F(DamagedBytes, CreateFailsWhenATemporaryFileStays) {
  ASSERT_TRUE(WriteFileBytes(Path("T.MC$"), ReadFileBytes(Path("T.DBF"))));
  ASSERT_TRUE(Os_Remove(Path("T.DBF")));
  ASSERT_TRUE(Os_Remove(Cdx()));
  // A name that cannot be removed as a file: a folder of that name.
  ASSERT_TRUE(Os_Remove(Path("T.MC$")));
  ASSERT_TRUE(std::filesystem::create_directory(Path("T.MC$")));
  code.errorCode = 0;
  EXPECT_EQ(nullptr, d4create(&code, Path("t").c_str(), kFields, kTags));
  EXPECT_EQ(e4create, code.errorCode);
  EXPECT_FALSE(Os_Exists(Path("T.DBF")));
}

TEST_F(DamagedBytes, ExtremeSkipCountsStopAtTheEnds) {
  for (bool tagged : {false, true}) {
    SCOPED_TRACE(tagged ? "tag order" : "record order");
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    if (tagged) d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
    ASSERT_EQ(0, d4top(data));
    const std::string first = Str(data, "KEYWORD");
    ASSERT_EQ(0, d4skip(data, 7));
    EXPECT_EQ(r4eof, d4skip(data, LONG_MAX));
    EXPECT_EQ(1, d4eof(data));
    ASSERT_EQ(0, d4bottom(data));
    EXPECT_EQ(r4eof, d4skip(data, LONG_MIN));
    EXPECT_EQ(0, d4eof(data));
    EXPECT_EQ(first, Str(data, "KEYWORD"));
    EXPECT_EQ(r4eof, d4skip(data, LONG_MIN + 1));
    EXPECT_EQ(first, Str(data, "KEYWORD"));
    EXPECT_EQ(0, d4close(data));
  }
}
}  // namespace
