// The context, positioning in record order, the record buffer rules and
// deletion.
#include "tests/core/engine_fixture.h"

#include <cstring>
#include <string>

namespace {
// Tally kept by CountWrites. A test zeroes it right before installing the hook, so it counts what
// happens after the test's table was built.
int g_writes = 0;
// Fault hook that returns true to let the operation go ahead and counts it unless it is a "sync".
// The name is wrapped in std::string because comparing two char pointers would compare addresses,
// not text.
bool CountWrites(const char *operation, const std::string &) {
  if (std::string(operation) != "sync") ++g_writes;
  return true;
}

// Hands back a table of three records through a fresh handle: the close puts the records on disk
// and the reopen makes the test read them from there. Record 3 is added without a memo. The result
// is null when the create or the open fails, so callers assert on it first.
DATA4 *MakeThree(CODE4 *code, const std::string &path) {
  DATA4 *data = d4create(code, path.c_str(), SmallFields(), nullptr);
  if (data == nullptr) return nullptr;
  AddRecord(data, "one", 1, "memo one");
  AddRecord(data, "two", 2, "memo two");
  AddRecord(data, "three", 3);
  d4close(data);
  return d4open(code, path.c_str());
}
}  // namespace

// Uses TEST instead of the fixture because the context itself is set up and released here. A
// refused code4initLow leaves state null, and the same struct can still be initialized afterwards.
TEST(EngineContext, InitSettingsAndRelease) {
  CODE4 code{};
  EXPECT_LT(code4initLow(&code, 6400), 0);
  EXPECT_EQ(code.state, nullptr);
  ASSERT_EQ(code4init(&code), 0);
  EXPECT_EQ(code.errOpen, 1);
  EXPECT_EQ(code.safety, 1);
  // The first release reports success and a second one an error, so a caller can tell that the
  // context was already gone.
  EXPECT_EQ(code4initUndo(&code), 0);
  // A released context: everything refuses without touching anything.
  EXPECT_LT(code4initUndo(&code), 0);
  EXPECT_LT(code4closeAll(&code), 0);
  EXPECT_EQ(d4open(&code, "whatever"), nullptr);
  EXPECT_EQ(d4create(&code, "whatever", PlainFields(), nullptr), nullptr);
  EXPECT_LT(code4initUndo(nullptr), 0);
}

// Each kind of call has its own way to refuse a null handle: status calls return a negative code,
// lookups return null, and the text getters return a readable string instead of a null pointer.
TEST(EngineContext, NullHandlesDoNothing) {
  EXPECT_LT(d4close(nullptr), 0);
  EXPECT_LT(d4top(nullptr), 0);
  EXPECT_LT(d4bottom(nullptr), 0);
  EXPECT_LT(d4skip(nullptr, 1), 0);
  EXPECT_LT(d4go(nullptr, 1), 0);
  EXPECT_LT(d4seek(nullptr, "x"), 0);
  EXPECT_LT(d4appendBlank(nullptr), 0);
  EXPECT_LT(d4delete(nullptr), 0);
  EXPECT_LT(d4recall(nullptr), 0);
  EXPECT_LT(d4pack(nullptr), 0);
  EXPECT_LT(d4memoCompress(nullptr), 0);
  EXPECT_LT(d4flush(nullptr), 0);
  EXPECT_LT(d4recCount(nullptr), 0);
  EXPECT_LT(d4numFields(nullptr), 0);
  EXPECT_EQ(d4field(nullptr, "X"), nullptr);
  EXPECT_EQ(d4tag(nullptr, "X"), nullptr);
  EXPECT_EQ(d4tagSelected(nullptr), nullptr);
  // There is no result to check; the call passes by returning at all. The same goes for the two
  // assignments below.
  d4tagSelect(nullptr, nullptr);
  EXPECT_STREQ(f4str(nullptr), "");
  EXPECT_STREQ(f4memoStr(nullptr), "");
  EXPECT_EQ(f4len(nullptr), 0u);
  EXPECT_EQ(f4long(nullptr), 0);
  f4assign(nullptr, "x");
  f4assignInt(nullptr, 1);
  EXPECT_LT(f4memoAssign(nullptr, "x"), 0);
  char buffer[4] = "abc";
  // With size 0 there is no room even for the terminator, so the buffer must stay exactly as it
  // was.
  EXPECT_EQ(u4ncpy(buffer, "xyz", 0), 0u);
  EXPECT_STREQ(buffer, "abc");
}

// Keeps using the table handle, and a field taken from it, after the close. The engine must still
// recognize both as closed, so a second close is an error and not a crash.
TEST_F(EngineTest, ClosedHandlesRefuse) {
  DATA4 *data = d4create(&code, Path("t").c_str(), PlainFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "x", 1);
  FIELD4 *name = d4field(data, "NAME");
  ASSERT_EQ(d4close(data), 0);
  EXPECT_LT(d4close(data), 0);
  EXPECT_LT(d4top(data), 0);
  EXPECT_LT(d4appendBlank(data), 0);
  EXPECT_STREQ(f4str(name), "");
  // The assignment goes through a field of a closed table. The reopen below shows that it did not
  // reach the file: the name is still "x".
  f4assign(name, "changed");
  DATA4 *again = d4open(&code, Path("t").c_str());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(d4top(again), 0);
  EXPECT_EQ(Str(again, "NAME"), "x");
}

TEST_F(EngineTest, CloseAllClosesEveryTable) {
  DATA4 *a = d4create(&code, Path("a").c_str(), PlainFields(), nullptr);
  DATA4 *b = d4create(&code, Path("b").c_str(), PlainFields(), nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  AddRecord(a, "pending", 5);
  // Neither table is closed by hand. Both old handles must refuse afterwards, and the record added
  // to the first table must be found in its file.
  EXPECT_EQ(code4closeAll(&code), 0);
  EXPECT_LT(d4top(a), 0);
  EXPECT_LT(d4top(b), 0);
  DATA4 *check = d4open(&code, Path("a").c_str());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(d4recCount(check), 1);
}

TEST_F(EngineTest, SafetyAndErrOpen) {
  DATA4 *data = d4create(&code, Path("t").c_str(), PlainFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "keep", 1);
  d4close(data);
  // safety is still on, so creating over an existing table is refused. The reopen below finds the
  // one record, which shows that the refusal came before the old file was touched.
  EXPECT_EQ(d4create(&code, Path("t").c_str(), PlainFields(), nullptr),
            nullptr);
  EXPECT_LT(code.errorCode, 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4recCount(data), 1);
  d4close(data);

  // With safety off the same create replaces the table. The new one has no records and the four
  // fields of SmallFields, so nothing of the old layout is left.
  code.safety = 0;
  data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4recCount(data), 0);
  EXPECT_EQ(d4numFields(data), 4);
  d4close(data);

  // The refused create set errorCode. Zeroing it here makes the check for 0 below speak for this
  // open alone.
  code.errorCode = 0;
  // errOpen does not change the result of opening a missing table, which is null both times. It
  // decides whether the failure is also recorded in errorCode.
  code.errOpen = 0;
  EXPECT_EQ(d4open(&code, Path("missing").c_str()), nullptr);
  EXPECT_EQ(code.errorCode, 0);
  code.errOpen = 1;
  EXPECT_EQ(d4open(&code, Path("missing").c_str()), nullptr);
  EXPECT_LT(code.errorCode, 0);
}

TEST_F(EngineTest, CreateRefusesBadFieldLists) {
  // A list ends at the entry whose name is null, so three slots hold two fields and the end mark.
  // "ELEVENCHARS" has 11 letters, one more than a DBF field name can hold, and "A" with "a" counts
  // as a duplicate because names are compared without regard to case.
  struct Case {
    const char *what;
    FIELD4INFO fields[3];
  } cases[] = {
      {"empty list", {{nullptr, 0, 0, 0, 0}}},
      {"long name", {{"ELEVENCHARS", 'C', 5, 0, 0}, {nullptr, 0, 0, 0, 0}}},
      {"bad name", {{"A-B", 'C', 5, 0, 0}, {nullptr, 0, 0, 0, 0}}},
      {"zero width", {{"A", 'C', 0, 0, 0}, {nullptr, 0, 0, 0, 0}}},
      {"bad type", {{"A", 'Q', 5, 0, 0}, {nullptr, 0, 0, 0, 0}}},
      {"duplicate",
       {{"A", 'C', 5, 0, 0}, {"a", 'C', 5, 0, 0}, {nullptr, 0, 0, 0, 0}}},
      {"wide number", {{"A", 'N', 21, 0, 0}, {nullptr, 0, 0, 0, 0}}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(d4create(&code, Path("bad").c_str(), c.fields, nullptr), nullptr)
        << c.what;
    // A refused list must leave no file behind. A leftover would also spoil the next case, since
    // with safety on the create would then fail because the table exists and not because of its
    // fields.
    EXPECT_FALSE(Os_Exists(Path("BAD.DBF"))) << c.what;
  }
}

TEST_F(EngineTest, PositioningInRecordOrder) {
  DATA4 *data = MakeThree(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4recCount(data), 3);
  ASSERT_EQ(d4top(data), 0);
  EXPECT_EQ(d4recNo(data), 1);
  EXPECT_EQ(Str(data, "NAME"), "one");
  EXPECT_EQ(f4int(d4field(data, "COUNT")), 1);
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "memo one");
  EXPECT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(Str(data, "NAME"), "two");
  EXPECT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(Str(data, "NAME"), "three");
  // Record 3 has no memo, so the text of record 2 must not linger after the move.
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "");
  EXPECT_EQ(d4eof(data), 0);
  // Skipping off the end leaves the table at the record count plus one, here 3 + 1 = 4, and a
  // further skip stays at the end.
  EXPECT_EQ(d4skip(data, 1), r4eof);
  EXPECT_EQ(d4eof(data), 1);
  EXPECT_EQ(d4recNo(data), 4);
  EXPECT_EQ(d4skip(data, 1), r4eof);
  EXPECT_EQ(d4bottom(data), 0);
  EXPECT_EQ(d4recNo(data), 3);
  EXPECT_EQ(d4skip(data, -2), 0);
  EXPECT_EQ(d4recNo(data), 1);
  // Skipping back from the first record also returns r4eof, but the position stays on record 1.
  // Callers cannot take r4eof to mean that the table stands past the last record.
  EXPECT_EQ(d4skip(data, -1), r4eof);
  EXPECT_EQ(d4recNo(data), 1);
  EXPECT_EQ(d4go(data, 2), 0);
  EXPECT_EQ(Str(data, "NAME"), "two");
  // Numbers outside 1 to 3 give r4eof instead of an error code, both above the range and at 0.
  EXPECT_EQ(d4go(data, 9), r4eof);
  EXPECT_EQ(d4eof(data), 1);
  EXPECT_EQ(d4go(data, 0), r4eof);
  EXPECT_LT(d4seek(data, "one"), 0);  // no tag selected
  d4close(data);
}

TEST_F(EngineTest, EmptyTableHasNoCurrentRecord) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4top(data), r4eof);
  EXPECT_EQ(d4bottom(data), r4eof);
  EXPECT_EQ(d4eof(data), 1);
  EXPECT_EQ(d4skip(data, 1), r4eof);
  // With no current record the assignment has nowhere to go and is dropped. The file sizes below
  // confirm it.
  f4assign(d4field(data, "NAME"), "nothing");
  EXPECT_EQ(f4memoAssign(d4field(data, "NOTES"), "nothing"), r4eof);
  EXPECT_EQ(d4delete(data), r4eof);
  EXPECT_EQ(d4close(data), 0);
  std::string dbf = ReadFileBytes(Path("T.DBF"));
  // The header takes 32 bytes, plus 32 for each of the 4 fields, plus 1 end mark: 32 + 128 + 1 =
  // 161. The last byte is the end-of-file mark, and there are no record bytes between them.
  EXPECT_EQ(dbf.size(), 161u + 1);
  EXPECT_EQ(ReadFileBytes(Path("T.FPT")), MemoHeader(1));
}

TEST_F(EngineTest, ChangedRecordIsWrittenWhenTheTableMoves) {
  DATA4 *data = MakeThree(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  // The name of record recNo as a fresh handle reads it from the file.
  auto onDisk = [this](long recNo) {
    // A second handle on the same file sees what has been written, not what the first handle still
    // holds in its record buffer. The "?" stands for a failed open or move and matches none of the
    // expected names.
    DATA4 *other = d4open(&code, Path("t").c_str());
    if (other == nullptr || d4go(other, recNo) != 0) return std::string("?");
    std::string name = Str(other, "NAME");
    d4close(other);
    return name;
  };
  ASSERT_EQ(d4top(data), 0);
  f4assign(d4field(data, "NAME"), "uno");
  EXPECT_EQ(onDisk(1), "one");  // not written yet
  ASSERT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(onDisk(1), "uno");
  // Each step is one way of leaving or saving a changed record. The lambdas give calls with
  // different parameters one common signature. The value serves both as label and as the name to
  // store, so it must fit the 10 characters of NAME, as "compressed" just does.
  struct Step {
    const char *value;
    int (*move)(DATA4 *);
  } steps[] = {
      {"by go", [](DATA4 *d) { return d4go(d, 1); }},
      {"by append", [](DATA4 *d) { return d4appendBlank(d); }},
      {"by flush", [](DATA4 *d) { return d4flush(d); }},
      {"by top", [](DATA4 *d) { return d4top(d); }},
      {"by bottom", [](DATA4 *d) { return d4bottom(d); }},
      {"by pack", [](DATA4 *d) { return d4pack(d); }},
      {"compressed", [](DATA4 *d) { return d4memoCompress(d); }},
  };
  for (const Step &s : steps) {
    ASSERT_EQ(d4go(data, 2), 0);
    f4assign(d4field(data, "NAME"), s.value);
    // This check comes before the move, so the write seen after it can be credited to the move and
    // not to the assignment.
    EXPECT_EQ(onDisk(2), "two") << s.value;
    ASSERT_EQ(s.move(data), 0) << s.value;
    EXPECT_EQ(onDisk(2), s.value);
    // The move may have ended on another record, so the test returns to record 2 and restores
    // "two" for the next step. The pack finds nothing deleted, so record 2 keeps its number.
    ASSERT_EQ(d4go(data, 2), 0);
    f4assign(d4field(data, "NAME"), "two");
    ASSERT_EQ(d4flush(data), 0);
  }
  ASSERT_EQ(d4go(data, 3), 0);
  f4assign(d4field(data, "NAME"), "by close");
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(onDisk(3), "by close");
  EXPECT_EQ(onDisk(4), "");  // the blank appended above
}

TEST_F(EngineTest, EqualAssignmentsWriteNothing) {
  DATA4 *data = MakeThree(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  std::string dbf = ReadFileBytes(Path("T.DBF"));
  std::string fpt = ReadFileBytes(Path("T.FPT"));
  g_writes = 0;
  // Installed after the table is built and the two files are read, so writes made by the setup are
  // not counted.
  Os_SetFaultHook(CountWrites);
  ASSERT_EQ(d4top(data), 0);
  for (int pass = 0; pass < 2; ++pass) {
    f4assign(d4field(data, "NAME"), "one");
    f4assignInt(d4field(data, "COUNT"), 1);
    f4memoAssign(d4field(data, "NOTES"), "memo one");
    // A change undone before the move is no change either.
    f4assign(d4field(data, "BIG"), "temporary");
    // BIG was blank, gets a text and is blank again before the skip. What matters is the record's
    // content at the time of the move, not whether an assignment took place.
    f4assign(d4field(data, "BIG"), "");
    ASSERT_EQ(d4skip(data, 1), 0);
    f4assign(d4field(data, "NAME"), "two");
    f4memoAssign(d4field(data, "NOTES"), "memo two");
    ASSERT_EQ(d4top(data), 0);
  }
  ASSERT_EQ(d4close(data), 0);
  // The counter catches a record rewritten with the same bytes, which the two file comparisons
  // below could not show.
  EXPECT_EQ(g_writes, 0);
  EXPECT_EQ(ReadFileBytes(Path("T.DBF")), dbf);
  EXPECT_EQ(ReadFileBytes(Path("T.FPT")), fpt);
}

TEST_F(EngineTest, NoCurrentRecordWritesNothing) {
  DATA4 *data = MakeThree(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  std::string dbf = ReadFileBytes(Path("T.DBF"));
  g_writes = 0;
  Os_SetFaultHook(CountWrites);
  ASSERT_EQ(d4bottom(data), 0);
  // Stepping past record 3 leaves the table open but without a current record, and the assignments
  // below must not fall back on the last one.
  ASSERT_EQ(d4skip(data, 1), r4eof);
  f4assign(d4field(data, "NAME"), "ghost");
  f4assignInt(d4field(data, "COUNT"), 9);
  f4memoAssign(d4field(data, "NOTES"), "ghost");
  EXPECT_EQ(d4delete(data), r4eof);
  // The field reads as 10 blanks, its full width: neither "three" from the record just left nor
  // the "ghost" assigned above.
  EXPECT_STREQ(f4str(d4field(data, "NAME")), "          ");
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(g_writes, 0);
  EXPECT_EQ(ReadFileBytes(Path("T.DBF")), dbf);
}

TEST_F(EngineTest, DeleteRecallAndPack) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  for (int i = 1; i <= 7; ++i) {
    AddRecord(data, "r" + std::to_string(i), i,
              ("memo " + std::to_string(i)).c_str());
  }
  // Deletes the first, the last and two neighbours in the middle. Record 5 is recalled below, so
  // 2, 3, 5 and 6 remain.
  for (long r : {1L, 4L, 5L, 7L}) {
    ASSERT_EQ(d4go(data, r), 0);
    ASSERT_EQ(d4delete(data), 0);
    EXPECT_EQ(d4deleted(data), 1);
  }
  ASSERT_EQ(d4go(data, 5), 0);
  ASSERT_EQ(d4recall(data), 0);
  ASSERT_EQ(d4top(data), 0);
  // The top is record 1 although it is deleted: without a tag, deleted records are still visited.
  EXPECT_EQ(d4deleted(data), 1);
  // Deleted records stay in the count until the pack.
  EXPECT_EQ(d4recCount(data), 7);
  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(d4recCount(data), 4);
  std::vector<std::string> names, memos;
  // The walk checks that each name still comes with its own memo after the records have moved up,
  // such as "memo 5" with "r5", now record 3.
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    EXPECT_EQ(d4deleted(data), 0);
    names.push_back(Str(data, "NAME"));
    memos.push_back(f4memoStr(d4field(data, "NOTES")));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"r2", "r3", "r5", "r6"}));
  EXPECT_EQ(memos,
            (std::vector<std::string>{"memo 2", "memo 3", "memo 5", "memo 6"}));
  ASSERT_EQ(d4close(data), 0);
  std::string dbf = ReadFileBytes(Path("T.DBF"));
  // Header, four records of 326 bytes and the end mark: 161 + 1304 + 1 = 1466 bytes, so the file
  // really shrank. The count at offset 4 is stored low byte first.
  EXPECT_EQ(dbf.size(), 161u + 4 * 326 + 1);
  EXPECT_EQ(dbf.substr(4, 4), Le32(4));
  EXPECT_EQ(dbf.back(), '\x1A');
  EXPECT_FALSE(Os_Exists(Path("T.PK$")));
}

TEST_F(EngineTest, PackOfEverythingLeavesAnEmptyTable) {
  DATA4 *data = MakeThree(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  // Deleting does not disturb the walk, because a deleted record keeps its place until the pack.
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) d4delete(data);
  ASSERT_EQ(d4pack(data), 0);
  EXPECT_EQ(d4recCount(data), 0);
  EXPECT_EQ(d4top(data), r4eof);
  // Appending right after the pack shows that the emptied table is still usable, both for records
  // and for memos.
  AddRecord(data, "fresh", 1, "new memo");
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4top(data), 0);
  EXPECT_EQ(Str(data, "NAME"), "fresh");
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "new memo");
  EXPECT_EQ(d4recCount(data), 1);
}

TEST_F(EngineTest, AppendedRecordsSurviveReopen) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 300; ++i) {
    // Memo lengths grow by 7 from 0 to 299 * 7 = 2093 bytes, so the run starts with an empty memo
    // and goes on through many sizes.
    AddRecord(data, "n" + std::to_string(i), i,
              std::string(static_cast<size_t>(i * 7), 'm').c_str());
  }
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4recCount(data), 300);
  int i = 0;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1), ++i) {
    ASSERT_EQ(Str(data, "NAME"), "n" + std::to_string(i));
    ASSERT_EQ(f4long(d4field(data, "COUNT")), i);
    ASSERT_EQ(f4memoLen(d4field(data, "NOTES")), static_cast<unsigned>(i * 7));
  }
  // The loop would also end at an early error, so the number of records visited is checked too.
  EXPECT_EQ(i, 300);
}

// Records are read one at a time after a jump and a buffer at a time when
// the reads go on forwards or backwards: every way of visiting them, over
// several buffers' worth, reads the right record, also one changed since.
TEST_F(EngineTest, RecordsReadRightInEveryOrderOfVisits) {
  const long n = 700;  // over three read-ahead buffers of these records
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  for (long i = 1; i <= n; ++i) AddRecord(data, "n" + std::to_string(i), i);
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  FIELD4 *count = d4field(data, "COUNT");
  long expect = n;
  for (int rc = d4bottom(data); rc == 0; rc = d4skip(data, -1), --expect) {
    ASSERT_EQ(f4long(count), expect);
    // Stops before the loop step runs once more and takes expect down to 0. The check for 1 then
    // shows that the walk reached the first record.
    if (expect == 1) break;
  }
  EXPECT_EQ(expect, 1);
  for (long i = 0; i < n; ++i) {
    // 263 and 700 have no common factor, so the 700 values of i give each record number once, in
    // jumps: 1, 264, 527, 90 and so on.
    long recNo = (i * 263) % n + 1;
    ASSERT_EQ(d4go(data, recNo), 0);
    ASSERT_EQ(f4long(count), recNo);
  }
  // A record changed inside the run read last, then read again from either
  // side of it.
  ASSERT_EQ(d4go(data, 300), 0);
  ASSERT_EQ(d4skip(data, 1), 0);
  f4assignLong(count, 9999);
  // Moving away writes record 301. Coming back by skips must show the new value, even if an
  // earlier copy of the neighbourhood was read before the change.
  ASSERT_EQ(d4go(data, 298), 0);
  ASSERT_EQ(d4skip(data, 3), 0);
  EXPECT_EQ(f4long(count), 9999);
  ASSERT_EQ(d4go(data, 500), 0);
  for (long r = 500; r > 301; --r) ASSERT_EQ(d4skip(data, -1), 0);
  EXPECT_EQ(d4recNo(data), 301);
  EXPECT_EQ(f4long(count), 9999);
  ASSERT_EQ(d4skip(data, -1), 0);
  // The neighbour still holds its own number, so the change stayed within record 301.
  EXPECT_EQ(f4long(count), 300);
}

// The result counts the characters copied without the terminator: "abcdef" into size 4 gives "abc"
// and 3, and size 1 leaves room for the terminator alone.
TEST(EngineCopy, U4ncpyCopiesAtMostSizeMinusOne) {
  struct Case {
    const char *from;
    unsigned size;
    const char *out;
    unsigned n;
  } cases[] = {{"abcdef", 4, "abc", 3},
               {"ab", 10, "ab", 2},
               {"", 5, "", 0},
               {"abc", 1, "", 0}};
  for (const Case &c : cases) {
    char buffer[16];
    // Filling with 'Z' makes a stray write visible. The largest size is 10, so the byte checked at
    // that index is still inside the 16.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(u4ncpy(buffer, c.from, c.size), c.n);
    EXPECT_STREQ(buffer, c.out);
    EXPECT_EQ(buffer[c.size], 'Z');  // nothing past size
  }
}
