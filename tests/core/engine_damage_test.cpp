// Untrusted files: damaged tables open as null, damaged memos read empty;
// tables of other writers read as they were meant.
#include "tests/core/engine_fixture.h"

namespace {
// A valid table: NAME C4, NOTES M; two records, memos at blocks 1 and 2.
std::string GoodDbf() {
  // The header takes 97 bytes: 32 fixed, two 32-byte descriptors at 32 and 64, and the 0x0D at 96.
  // The offsets patched in the tests below rest on this layout.
  std::string dbf = Header(
      0xF5, Bytes({24, 1, 2}), 2,
      {Descriptor("NAME", 'C', 1, 4, 0), Descriptor("NOTES", 'M', 5, 10, 0)},
      15);
  // Each record is 15 bytes, the deletion byte, four of NAME and ten of NOTES, so the whole file
  // is 97 + 30 + 1 = 128 bytes.
  return dbf + " abcd         1" + " efgh         2" + "\x1A";
}
std::string GoodFpt() {
  // The header fills block 0 and names block 3 as the next free one. With 512-byte blocks the file
  // is 1536 bytes long.
  return MemoHeader(3) + MemoBlock("first") + MemoBlock("second");
}

// Reads every field and memo of every record; the number of records read.
int ReadAll(DATA4 *data) {
  int n = 0;
  // The cap stops a walk that would never end, so such a failure shows as a wrong count instead of
  // a hang.
  for (int rc = d4top(data); rc == 0 && n < 100000; rc = d4skip(data, 1)) {
    for (int j = 1; j <= d4numFields(data); ++j) {
      // Every accessor is called on every field whatever its type, memo calls on NAME included.
      // The results are dropped: the calls only have to return.
      FIELD4 *f = d4fieldJ(data, j);
      f4str(f);
      f4memoStr(f);
      f4memoLen(f);
      f4long(f);
    }
    ++n;
  }
  return n;
}
}  // namespace

TEST_F(EngineTest, DamagedTablesDoNotOpen) {
  std::string good = GoodDbf();
  std::string noTerminator = good;
  noTerminator[96] = ' ';  // the 0x0D
  std::string pastHeader = good;
  pastHeader[8] = 80;  // header length cuts the second descriptor
  std::string wideFields = good;
  wideFields[10] = 10;  // record length below the fields' sum
  std::string zeroWidth = good;
  // Byte 16 of a descriptor is the field's width; the first descriptor starts at 32.
  zeroWidth[32 + 16] = 0;
  std::string badType = good;
  badType[32 + 11] = '\x01';
  std::string bigHeader = good;
  // With the low byte still 97 the length becomes 0x7F61, or 32609, in a file of 128 bytes.
  bigHeader[9] = '\x7F';  // header length past the end
  std::string noName = good;
  noName[32] = '\0';
  std::string memoWidth = good;
  // NOTES shrinks from 10 to 7 while the record length stays 15.
  memoWidth[64 + 16] = 7;
  std::string reclen1 = good;
  // A length of 1 leaves room for the deletion byte and no field.
  reclen1[10] = 1;
  reclen1[11] = 0;
  // Longer than the deletion byte and the fields: read as it stands, the
  // records would not be found and an append would overwrite them.
  std::string spare = good;
  spare[10] = 17;
  std::string widest = good;
  widest[10] = '\xFF';
  widest[11] = '\xFF';
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"zero length", ""},
      {"a few bytes", "\x03\x18\x01"},
      {"header only", good.substr(0, 32)},
      {"garbage", std::string(300, '\xA7')},
      {"unknown version", "\x99" + good.substr(1)},
      {"no 0x0D", noTerminator},
      {"field list past the header", pastHeader},
      {"fields wider than the record", wideFields},
      {"zero width", zeroWidth},
      {"bad type", badType},
      {"header past the end", bigHeader},
      {"unnamed field", noName},
      {"memo width", memoWidth},
      {"record length 1", reclen1},
      {"record length past the fields", spare},
      {"record length 65535", widest},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), c.bytes));
    // The memo file is a good one each time, so a refusal can only come from the table's own
    // bytes.
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), GoodFpt()));
    // The error code outlives a failed open. Without the reset, one case's error would satisfy the
    // check of the next.
    code.errorCode = 0;
    DATA4 *data = d4open(&code, Path("t").c_str());
    EXPECT_EQ(data, nullptr) << c.what;
    EXPECT_LT(code.errorCode, 0) << c.what;
    if (data != nullptr) d4close(data);
  }
}

// The record count must follow from the file's size when the header claims more. Cutting 5 bytes
// leaves 26 after the header, one whole record and 11 bytes of the second, so 1 is expected.
// Cutting 1 byte takes just the end mark and both records stay.
TEST_F(EngineTest, CountBeyondTheFileIsCutToTheRecordsThere) {
  struct Case {
    const char *what;
    uint32_t count;
    size_t cut;  // bytes taken off the end of the good file
    long expected;
  } cases[] = {
      {"count too high", 1000, 0, 2}, {"huge count", 0xFFFFFFFFu, 0, 2},
      {"record cut short", 2, 5, 1},  {"no end mark", 2, 1, 2},
      {"only the header", 2, 31, 0},
  };
  for (const Case &c : cases) {
    std::string dbf = GoodDbf();
    // The count is the little-endian number in bytes 4 to 7.
    dbf.replace(4, 4, Le32(c.count));
    dbf.resize(dbf.size() - c.cut);
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), GoodFpt()));
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_EQ(d4recCount(data), c.expected) << c.what;
    // The walk must agree with the count, so that neither stops early nor runs into the missing
    // bytes.
    EXPECT_EQ(ReadAll(data), c.expected) << c.what;
    // It takes new records after those it holds.
    AddRecord(data, "new", 0);
    ASSERT_EQ(d4close(data), 0);
    // Reopening shows that the corrected count and the new record reached the disk, not just the
    // open handle.
    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(d4recCount(data), c.expected + 1) << c.what;
    ASSERT_EQ(d4bottom(data), 0);
    EXPECT_EQ(Str(data, "NAME"), "new");
    d4close(data);
  }
}

// A bad memo costs only its own text: the table still opens, the memo reads as empty with length
// 0, and the other fields and records stay readable. The cases damage either the pointer in the
// record or the memo file it leads to. For example, one block claims 5000 bytes where 504 follow,
// and another ends after 6 bytes of its 8-byte header.
TEST_F(EngineTest, DamagedMemosReadEmpty) {
  struct Case {
    const char *what;
    std::string pointer;  // NOTES of record 1, 10 bytes
    std::string fpt;
  } cases[] = {
      {"not digits", "      12ab", GoodFpt()},
      {"two numbers", "   1    2 ", GoodFpt()},
      {"past the end", "       999", GoodFpt()},
      {"inside the header", "         0", GoodFpt()},
      {"huge", "9999999999", GoodFpt()},
      {"length past the end", "         1",
       MemoHeader(3) + Be32(1) + Be32(5000) + std::string(504, 'x')},
      {"header cut", "         1",
       MemoHeader(3) + MemoBlock("first").substr(0, 6)},
      {"zero block size", "         1", MemoHeader(3, 0) + MemoBlock("first")},
      {"memo file empty", "         1", ""},
  };
  for (const Case &c : cases) {
    std::string dbf = GoodDbf();
    // Record 1 starts at 97; its deletion byte and NAME take 5 bytes, so NOTES is at 102. The
    // replacement must be 10 bytes long or the second record would shift.
    dbf.replace(97 + 5, 10, c.pointer);
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), c.fpt));
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr) << c.what;
    ASSERT_EQ(d4top(data), 0);
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "") << c.what;
    EXPECT_EQ(f4memoLen(d4field(data, "NOTES")), 0u) << c.what;
    EXPECT_EQ(Str(data, "NAME"), "abcd");
    EXPECT_EQ(ReadAll(data), 2) << c.what;
    d4close(data);
  }
}

TEST_F(EngineTest, MemoTableWithoutItsMemoFileDoesNotOpen) {
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), GoodDbf()));
  // The table has an M field and no T.FPT was written, so the open fails as a whole instead of
  // giving empty memos.
  EXPECT_EQ(d4open(&code, Path("t").c_str()), nullptr);
}

TEST_F(EngineTest, WritingOverADamagedMemoPointerTakesNewBlocks) {
  std::string dbf = GoodDbf();
  // Block 999 lies far past the three blocks of the memo file.
  dbf.replace(97 + 5, 10, "       999");
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
  ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), GoodFpt()));
  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4top(data), 0);
  ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), "fresh"), 0);
  // Moving away and back makes the later read of "fresh" come through the record, and checks that
  // the neighbour's memo is untouched.
  ASSERT_EQ(d4skip(data, 1), 0);
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "second");
  ASSERT_EQ(d4top(data), 0);
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "fresh");
  d4close(data);
  // The new memo goes to block 3, right after the old ones, and the next free mark moves from 3 to
  // 4. The whole file is compared, so a stray write elsewhere would show.
  std::string expected = GoodFpt() + MemoBlock("fresh");
  expected.replace(0, 4, Be32(4));
  EXPECT_TRUE(ReadFileBytes(Path("T.FPT")) == expected);
}

TEST_F(EngineTest, NextFreeMarkIsNotTrusted) {
  // Too low (it would overwrite the second memo) and too high (a sparse
  // file): new memos go right after the last block in the file.
  for (uint32_t mark : {1u, 2u, 100000u}) {
    std::string fpt = GoodFpt();
    fpt.replace(0, 4, Be32(mark));
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), GoodDbf()));
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), fpt));
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4appendBlank(data), 0);
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), "third"), 0);
    ASSERT_EQ(d4close(data), 0);
    std::string after = ReadFileBytes(Path("T.FPT"));
    // Header, two old memos and the new one make four blocks. Following the mark of 100000 would
    // put the memo at byte 51,200,000.
    EXPECT_EQ(after.size(), 4u * 512) << mark;
    EXPECT_EQ(after.substr(0, 4), Be32(4)) << mark;
    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    std::vector<std::string> memos;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      memos.push_back(f4memoStr(d4field(data, "NOTES")));
    }
    EXPECT_EQ(memos, (std::vector<std::string>{"first", "second", "third"}));
    d4close(data);
  }
}

TEST_F(EngineTest, ReadsOtherWritersTables) {
  // The '*' in the deletion byte marks the second record as deleted; d4pack later removes it.
  std::string records = std::string(" abcd         1") + "*efgh         2";
  std::string plain = Header(
      0xF5, Bytes({124, 1, 2}), 2,
      {Descriptor("name", 'C', 1, 4, 0), Descriptor("NOTES", 'M', 5, 10, 0)},
      15);
  // A 0x00 after the 0x0D, the header length saying so.
  std::string padded = plain + '\0';
  // The length is now 98, which still fits the low byte, so byte 9 can stay 0.
  padded[8] = static_cast<char>(padded.size());
  // The 263-byte backlink after the 0x0D.
  std::string backlink = plain + std::string(263, '\0');
  // 97 + 263 is 360, or 0x0168: low byte 0x68, high byte 1.
  backlink[8] = static_cast<char>(backlink.size() & 0xFF);
  backlink[9] = static_cast<char>(backlink.size() >> 8);
  // Displacements left zero.
  std::string noOffsets = plain;
  // Bytes 12 to 15 of a descriptor hold the field's place in the record. With zeros there, the
  // reader has to get 1 and 5 from the widths.
  noOffsets.replace(32 + 12, 4, Le32(0));
  noOffsets.replace(64 + 12, 4, Le32(0));
  struct Case {
    const char *what;
    std::string dbf;
    std::string records;
  } cases[] = {
      {"plain", plain, records},
      {"0x00 after 0x0D", padded, records},
      {"backlink", backlink, records},
      {"zero displacements", noOffsets, records},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), c.dbf + c.records + "\x1A"));
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), GoodFpt()));
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr) << c.what;
    ASSERT_EQ(d4top(data), 0) << c.what;
    EXPECT_EQ(Str(data, "NAME"), "abcd") << c.what;
    EXPECT_EQ(d4deleted(data), 0);
    // The header spells "name" in small letters and the lookups mix cases, so field names must
    // match without regard to case.
    EXPECT_STREQ(f4memoStr(d4field(data, "notes")), "first") << c.what;
    ASSERT_EQ(d4skip(data, 1), 0);
    EXPECT_EQ(Str(data, "NAME"), "efgh") << c.what;
    EXPECT_EQ(d4deleted(data), 1);
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "second") << c.what;
    // A change keeps the other writer's header as it was, apart from the
    // date and the count.
    ASSERT_EQ(d4pack(data), 0);
    ASSERT_EQ(d4close(data), 0);
    std::string after = ReadFileBytes(Path("T.DBF"));
    // Bytes 1 to 3, the date, are left out of the comparison, and the count drops to 1. From byte
    // 8 on the header must be identical, so zero displacements and the backlink survive a pack.
    EXPECT_EQ(after.substr(0, 1), c.dbf.substr(0, 1)) << c.what;
    EXPECT_EQ(after.substr(4, 4), Le32(1)) << c.what;
    EXPECT_EQ(after.substr(8, c.dbf.size() - 8), c.dbf.substr(8)) << c.what;
    // Half of the 30 record bytes is the first record. The end mark must follow it directly, with
    // nothing left of the packed-out one.
    EXPECT_EQ(after.substr(c.dbf.size()),
              c.records.substr(0, c.records.size() / 2) + "\x1A")
        << c.what;
  }
}

TEST_F(EngineTest, ZerosPastTheNextFreeBlockAreReused) {
  // A stopped writer's reserve: zeros after the last memo. Zeros go back
  // to use; anything else past the mark is kept.
  struct Case {
    const char *what;
    std::string tail;
    // The block expected to take the new memo. In the second case the "x" opens block 4, so block
    // 3 is kept too, although it is all zeros, and the memo goes to block 5.
    size_t block;
  } cases[] = {
      {"zeros", std::string(3 * 512 + 100, '\0'), 3},
      {"not zeros", std::string(512, '\0') + "x" + std::string(511, '\0'), 5},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), GoodDbf()));
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), GoodFpt() + c.tail));
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4appendBlank(data), 0);
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), "third"), 0);
    ASSERT_EQ(d4close(data), 0);
    std::string fpt = ReadFileBytes(Path("T.FPT"));
    // Thirteen bytes are the 8-byte block header and the five letters of "third"; the padding
    // after them is not compared.
    EXPECT_EQ(fpt.substr(c.block * 512, 13), MemoBlock("third").substr(0, 13))
        << c.what;
    // The mark must name the block after the new memo, 4 or 6, even where zeros still follow it.
    EXPECT_EQ(fpt.substr(0, 4), Be32(static_cast<uint32_t>(c.block + 1)))
        << c.what;
    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4bottom(data), 0);
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "third");
    d4close(data);
  }
}
