// Memo fields: changed memos in new blocks, empty memos,
// memo compression, and memo files of other writers.
#include "tests/core/engine_fixture.h"

namespace {
// The block number in record recNo's NOTES pointer, read from the file.
std::string PointerOf(const std::string &dbf, long recNo) {
  return dbf.substr(161 + static_cast<size_t>(recNo - 1) * 326 + 16, 10);
}
}  // namespace

// A changed memo goes to new blocks whatever its length, and the old
// version's blocks keep their bytes: a cut before the change is durable
// leaves the old record with its whole old memo.
TEST_F(EngineTest, ChangedMemoGoesToNewBlocksLeavingTheOldOnes) {
  // Record 1's memo takes two blocks (8 + 600 bytes); record 2's one.
  for (size_t length : {size_t{900}, size_t{1}, size_t{1016}, size_t{5000}}) {
    code.safety = 0;
    DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
    ASSERT_NE(data, nullptr);
    AddRecord(data, "a", 1, std::string(600, 'a').c_str());
    AddRecord(data, "b", 2, "second");
    ASSERT_EQ(d4close(data), 0);
    std::string before = ReadFileBytes(Path("T.FPT"));
    ASSERT_EQ(before.size(), 512u * 4);

    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4top(data), 0);
    std::string text(length, 'x');
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), text.c_str()), 0);
    ASSERT_EQ(d4close(data), 0);
    std::string fpt = ReadFileBytes(Path("T.FPT"));
    std::string dbf = ReadFileBytes(Path("T.DBF"));
    size_t blocks = (length + 8 + 511) / 512;
    EXPECT_EQ(fpt.size(), before.size() + blocks * 512) << length;
    EXPECT_EQ(PointerOf(dbf, 1), "         4") << length;
    EXPECT_EQ(fpt.substr(0, 4), Be32(static_cast<uint32_t>(4 + blocks)));
    EXPECT_TRUE(fpt.substr(512, 3 * 512) == before.substr(512, 3 * 512))
        << length;
    EXPECT_TRUE(fpt.substr(4 * 512, 8 + length) ==
                Be32(1) + Be32(static_cast<uint32_t>(length)) + text)
        << length;

    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4top(data), 0);
    EXPECT_TRUE(std::string(f4memoStr(d4field(data, "NOTES"))) == text);
    ASSERT_EQ(d4skip(data, 1), 0);
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "second");
    d4close(data);
  }
}

TEST_F(EngineTest, SavingAnUnchangedPageNeverGrowsTheMemoFile) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  std::string notes(2000, 'n');
  AddRecord(data, "a", 1, notes.c_str());
  AddRecord(data, "b", 2, "short");
  ASSERT_EQ(d4close(data), 0);
  std::string fpt = ReadFileBytes(Path("T.FPT"));
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 20; ++i) {
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      std::string text = f4memoStr(d4field(data, "NOTES"));
      f4memoAssign(d4field(data, "NOTES"), text.c_str());
      f4assign(d4field(data, "NAME"), Str(data, "NAME").c_str());
    }
  }
  ASSERT_EQ(d4close(data), 0);
  EXPECT_TRUE(ReadFileBytes(Path("T.FPT")) == fpt);
}

TEST_F(EngineTest, EmptyMemoClearsThePointer) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "a", 1, "text");
  ASSERT_EQ(d4top(data), 0);
  FIELD4 *notes = d4field(data, "NOTES");
  EXPECT_EQ(f4memoLen(notes), 4u);
  ASSERT_EQ(f4memoAssign(notes, ""), 0);
  EXPECT_EQ(f4memoLen(notes), 0u);
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(PointerOf(ReadFileBytes(Path("T.DBF")), 1), std::string(10, ' '));
}

TEST_F(EngineTest, PendingMemoReadsBackBeforeItIsWritten) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "a", 1, "first");
  FIELD4 *notes = d4field(data, "NOTES");
  EXPECT_STREQ(f4memoStr(notes), "first");
  EXPECT_STREQ(f4str(notes), "first");
  EXPECT_EQ(f4len(notes), 10u);
  ASSERT_EQ(d4top(data), 0);
  EXPECT_STREQ(f4memoStr(notes), "first");
  d4close(data);
}

TEST_F(EngineTest, MemoCompressKeepsLiveMemosAndShrinksTheFile) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 10; ++i) {
    AddRecord(data, "r" + std::to_string(i), i,
              std::string(100, static_cast<char>('a' + i)).c_str());
  }
  // Grow every memo (the old blocks are left behind), delete and pack some.
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    std::string grown = std::string(700, f4memoStr(d4field(data, "NOTES"))[0]);
    f4memoAssign(d4field(data, "NOTES"), grown.c_str());
    if (d4recNo(data) % 3 == 0) d4delete(data);
  }
  ASSERT_EQ(d4pack(data), 0);
  ASSERT_EQ(d4go(data, 2), 0);
  size_t before = ReadFileBytes(Path("T.FPT")).size();
  ASSERT_EQ(d4memoCompress(data), 0);
  EXPECT_EQ(d4recNo(data), 2);  // the current record stays current
  EXPECT_EQ(Str(data, "NAME"), "r1");
  ASSERT_EQ(d4close(data), 0);
  std::string fpt = ReadFileBytes(Path("T.FPT"));
  // Seven live memos of two blocks each, after the header.
  EXPECT_EQ(fpt.size(), 512u + 7 * 2 * 512);
  EXPECT_LT(fpt.size(), before);
  EXPECT_EQ(fpt.substr(0, 8), Be32(15) + Bytes({0, 0, 2, 0}));
  EXPECT_FALSE(Os_Exists(Path("T.MC$")));
  EXPECT_FALSE(Os_Exists(Path("T.FP$")));
  EXPECT_FALSE(Os_Exists(Path("T.DB$")));
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  std::string seen;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    std::string memo = f4memoStr(d4field(data, "NOTES"));
    ASSERT_EQ(memo.size(), 700u);
    seen += memo[0];
  }
  EXPECT_EQ(seen, "abdeghj");
  // New memos go after the compressed ones.
  AddRecord(data, "new", 1, "tail");
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(ReadFileBytes(Path("T.FPT")).size(), 512u + 15 * 512);
}

TEST_F(EngineTest, MemoCompressWithoutMemoFieldsSucceeds) {
  DATA4 *data = d4create(&code, Path("t").c_str(), PlainFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "a", 1);
  EXPECT_EQ(d4memoCompress(data), 0);
  EXPECT_EQ(d4close(data), 0);
}

// A table of another writer: memo blocks of 64 bytes, a memo spanning
// blocks; the engine reads it, adds to it and compresses it.
TEST_F(EngineTest, ReadsAndWritesOtherBlockSizes) {
  std::string dbf = Header(
      0xF5, Bytes({99, 12, 31}), 2,
      {Descriptor("NAME", 'C', 1, 4, 0), Descriptor("NOTES", 'M', 5, 10, 0)},
      15);
  dbf += " abcd         8";
  dbf += " efgh        10";
  dbf += "\x1A";
  std::string long_text(100, 'L');  // 108 bytes: two 64-byte blocks
  std::string fpt = MemoHeader(12, 64);
  fpt += MemoBlock("short", 64);    // block 8
  fpt += std::string(64, '\0');     // block 9, free
  fpt += MemoBlock(long_text, 64);  // blocks 10-11
  ASSERT_TRUE(WriteFileBytes(Path("OTHER.DBF"), dbf));
  ASSERT_TRUE(WriteFileBytes(Path("OTHER.FPT"), fpt));
  DATA4 *data = d4open(&code, Path("other").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4top(data), 0);
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "short");
  ASSERT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(std::string(f4memoStr(d4field(data, "NOTES"))), long_text);
  AddRecord(data, "", 0);  // no COUNT field: only NAME is set
  ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), "added"), 0);
  ASSERT_EQ(d4top(data), 0);
  ASSERT_EQ(d4close(data), 0);
  std::string grown = ReadFileBytes(Path("OTHER.FPT"));
  EXPECT_EQ(grown.size(), fpt.size() + 64);
  EXPECT_EQ(grown.substr(fpt.size()), MemoBlock("added", 64));
  EXPECT_EQ(grown.substr(0, 4), Be32(13));

  data = d4open(&code, Path("other").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4memoCompress(data), 0);
  std::vector<std::string> memos;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    memos.push_back(f4memoStr(d4field(data, "NOTES")));
  }
  EXPECT_EQ(memos, (std::vector<std::string>{"short", long_text, "added"}));
  d4close(data);
  EXPECT_EQ(ReadFileBytes(Path("OTHER.FPT")).size(), 512u * 4);
}

// Memo compression keeps the memos that read; a pointer to an empty memo or
// to one that does not read ends up blank. Left as it was, it would name
// whatever the new file holds at that block: the old blocks 2 and 3 are the
// new home of records 2 and 3's memos.
TEST_F(EngineTest, MemoCompressBlanksPointersToEmptyOrUnreadableMemos) {
  struct Record {
    const char *name;
    const char *pointer;  // NOTES, 10 bytes
    const char *memoAfter;
  } const records[] = {
      {"a", "         1", "one"},  {"b", "         4", "four"},
      {"c", "         5", "five"}, {"d", "         6", "six"},
      {"e", "         2", ""},  // an empty memo
      {"f", "         3", ""},  // a length past the end of the file
      {"g", "       999", ""},  // a block past the end of the file
      {"h", "      12ab", ""},  // no number
  };
  std::string dbf = Header(
      0xF5, Bytes({99, 12, 31}), 8,
      {Descriptor("NAME", 'C', 1, 4, 0), Descriptor("NOTES", 'M', 5, 10, 0)},
      15);
  for (const Record &r : records) {
    std::string name = r.name;
    name.resize(4, ' ');
    dbf += " " + name + r.pointer;
  }
  dbf += "\x1A";
  std::string fpt = MemoHeader(7);
  fpt += MemoBlock("one");                                    // block 1
  fpt += MemoBlock("");                                       // block 2
  fpt += Be32(1) + Be32(0x00FFFFFF) + std::string(504, 'x');  // block 3
  fpt += MemoBlock("four") + MemoBlock("five") + MemoBlock("six");
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
  ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), fpt));

  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4memoCompress(data), 0);
  ASSERT_EQ(d4close(data), 0);
  const std::string after = ReadFileBytes(Path("T.DBF"));
  const size_t headerLength = 32 * 2 + 33;
  ASSERT_GE(after.size(), headerLength + 8 * 15);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  int rc = d4top(data);
  for (size_t i = 0; i < 8; ++i) {
    const Record &r = records[i];
    SCOPED_TRACE(r.name);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Str(data, "NAME"), r.name);
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), r.memoAfter);
    if (*r.memoAfter == '\0') {
      EXPECT_EQ(after.substr(headerLength + i * 15 + 5, 10),
                std::string(10, ' '));
    }
    rc = d4skip(data, 1);
  }
  EXPECT_EQ(rc, r4eof);
  d4close(data);
}

// A table with two memo fields, written in turn: one field at a time, both
// in one visit, growing and shrinking. Each memo reads back as written, so
// no write of one lands on the blocks of the other.
TEST_F(EngineTest, TwoMemoFieldsWrittenInTurnKeepTheirOwnTexts) {
  static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0},
                                      {"FIRST", 'M', 10, 0, 0},
                                      {"SECOND", 'M', 10, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  DATA4 *data = d4create(&code, Path("t").c_str(), fields, nullptr);
  ASSERT_NE(data, nullptr);
  const int count = 3;
  // The model: the two texts of each record.
  std::vector<std::pair<std::string, std::string>> model(count);
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(d4appendBlank(data), 0);
    f4assign(d4field(data, "NAME"), std::to_string(i).c_str());
  }
  struct Step {
    int record;     // 1-based
    int which;      // 1 FIRST, 2 SECOND, 3 both (FIRST then SECOND)
    size_t length;  // of the new text(s)
  } const steps[] = {
      {1, 3, 10},  {2, 1, 600}, {2, 2, 600},  {1, 1, 1500}, {1, 2, 20},
      {3, 3, 700}, {1, 2, 900}, {2, 3, 5},    {3, 1, 2000}, {3, 2, 2000},
      {1, 3, 0},   {2, 1, 0},   {2, 3, 1100}, {1, 3, 512},
  };
  char letter = 'a';
  auto check = [&](const char *when) {
    int r = 0;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1), ++r) {
      SCOPED_TRACE(when);
      SCOPED_TRACE(r + 1);
      EXPECT_EQ(std::string(f4memoStr(d4field(data, "FIRST"))),
                model[size_t(r)].first);
      EXPECT_EQ(std::string(f4memoStr(d4field(data, "SECOND"))),
                model[size_t(r)].second);
    }
    EXPECT_EQ(r, count);
  };
  for (const Step &s : steps) {
    ASSERT_EQ(d4go(data, s.record), 0);
    auto &texts = model[size_t(s.record - 1)];
    if (s.which & 1) {
      texts.first = std::string(s.length, letter++);
      ASSERT_EQ(f4memoAssign(d4field(data, "FIRST"), texts.first.c_str()), 0);
    }
    if (s.which & 2) {
      texts.second = std::string(s.length, letter++);
      ASSERT_EQ(f4memoAssign(d4field(data, "SECOND"), texts.second.c_str()), 0);
    }
    check("after a step");
  }
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  check("reopened");
  ASSERT_EQ(d4memoCompress(data), 0);
  check("compressed");
  d4close(data);
}

// Memos read back whole in every order of visits: in the order they were
// written (the large read-ahead), jumping about and backwards (the small
// one), with lengths around the sizes the reads are cut at and a memo file
// that ends inside a window.
TEST_F(EngineTest, MemosReadRightInEveryOrderOfVisits) {
  const size_t lengths[] = {1,    500,  2039, 2040, 2041,  2047,   2048,
                            2049, 4088, 4089, 5000, 70000, 140000, 300000};
  const long n = 60;
  auto textOf = [&](long recNo) {
    size_t length = lengths[size_t(recNo) % (sizeof lengths / sizeof *lengths)];
    std::string text(length, static_cast<char>('a' + recNo % 26));
    text[0] = static_cast<char>('A' + recNo % 26);
    text.back() = static_cast<char>('0' + recNo % 10);
    return text;
  };
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  for (long r = 1; r <= n; ++r)
    AddRecord(data, "r" + std::to_string(r), r, textOf(r).c_str());
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  FIELD4 *notes = d4field(data, "NOTES");
  std::vector<long> orders[3];
  for (long r = 1; r <= n; ++r) {
    orders[0].push_back(r);
    orders[1].push_back(n + 1 - r);
    orders[2].push_back((r * 37) % n + 1);
  }
  for (const std::vector<long> &order : orders) {
    for (long r : order) {
      ASSERT_EQ(d4go(data, r), 0);
      ASSERT_EQ(f4memoLen(notes), textOf(r).size()) << r;
      ASSERT_EQ(std::string(f4memoStr(notes)), textOf(r)) << r;
    }
  }
  d4close(data);
}
