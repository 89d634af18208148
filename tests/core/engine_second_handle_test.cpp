// Two handles of one table in one process: a handle that reads while
// another changes sees that change (through any spelling of the path), and
// a handle that then changes the table never writes what it read before
// over it: not its cached index nodes, not its count, not another handle's
// leftover rollback journal (settled first, by every operation that
// changes the table). A file another program cuts under a writer reads as
// e4read.
#include "storage/engine_internal.h"
#include "tests/core/engine_fixture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {
const FIELD4INFO kFields[] = {{"KEYWORD", 'C', 12, 0, 0},
                              {"NOTES", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

struct Row {
  std::string keyword, notes;
  bool deleted;
};

// Every record in record order, read from the records themselves.
std::vector<Row> Rows(DATA4 *data) {
  std::vector<Row> rows;
  d4tagSelect(data, nullptr);
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    rows.push_back({Str(data, "KEYWORD"), f4memoStr(d4field(data, "NOTES")),
                    d4deleted(data) != 0});
  }
  return rows;
}

std::string Keywords(const std::vector<Row> &rows) {
  std::string out;
  for (const Row &r : rows) out += r.keyword + (r.deleted ? "* " : " ");
  return out;
}

// The keywords a walk of the tag shows, and whether each is the record's
// (the record read afresh through another handle of the test).
std::string TagWalk(DATA4 *data, DATA4 *check, bool *allTheRecords) {
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  std::string out;
  *allTheRecords = true;
  long steps = 0;
  for (int rc = d4top(data); rc == 0 && steps < 100;
       rc = d4skip(data, 1), ++steps) {
    const std::string shown = Str(data, "KEYWORD");
    out += shown + " ";
    if (check != nullptr) {
      d4go(check, d4recNo(data));
      if (Str(check, "KEYWORD") != shown || d4deleted(check))
        *allTheRecords = false;
    }
  }
  return out;
}

void Append(DATA4 *data, const std::string &keyword, const std::string &notes) {
  ASSERT_EQ(d4appendBlank(data), 0);
  f4assign(d4field(data, "KEYWORD"), keyword.c_str());
  ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), notes.c_str()), 0);
}

struct SecondHandle : EngineTest {
  void MakeTable(bool tagged) {
    DATA4 *data =
        d4create(&code, Path("t").c_str(), kFields, tagged ? kTags : nullptr);
    ASSERT_NE(data, nullptr);
    for (const char *k : {"apple", "cherry", "fig", "pear"})
      Append(data, k, std::string("memo of ") + k);
    ASSERT_EQ(d4close(data), 0);
  }
};
}  // namespace

// A reader that opened through another spelling of the path: while the
// writer changes the table it shows each record as the file has it (the
// new keyword, not the deleted one); once the writer closed, its next walk
// takes in the table as the writer left it (the appended record too).
TEST_F(SecondHandle, AReaderSeesTheChangesOfAWriterThroughAnotherPath) {
  MakeTable(true);
  DATA4 *reader = d4open(&code, Path("t").c_str());
  ASSERT_NE(reader, nullptr);
  bool whole = false;
  EXPECT_EQ(TagWalk(reader, nullptr, &whole), "apple cherry fig pear ");
  std::filesystem::create_directories(Path("sub"));
  DATA4 *writer = d4open(&code, Path("sub/../t").c_str());
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(d4go(writer, 1), 0);
  f4assign(d4field(writer, "KEYWORD"), "zucchini");
  ASSERT_EQ(d4go(writer, 3), 0);
  ASSERT_EQ(d4delete(writer), 0);
  Append(writer, "banana", "memo of banana");
  ASSERT_EQ(d4flush(writer), 0);
  DATA4 *check = d4open(&code, Path("t").c_str());
  ASSERT_NE(check, nullptr);
  // The writer is changing the table: the records as the file has them.
  const std::string during = TagWalk(reader, check, &whole);
  EXPECT_TRUE(whole) << during;
  EXPECT_EQ(during.find("fig"), std::string::npos) << during;
  EXPECT_EQ(during.find("apple"), std::string::npos) << during;
  // The writer is done: the table as it left it, in its order.
  ASSERT_EQ(d4close(writer), 0);
  EXPECT_EQ(TagWalk(reader, check, &whole), "banana cherry pear zucchini ");
  EXPECT_TRUE(whole);
  EXPECT_EQ(d4recCount(reader), 5);
  ASSERT_EQ(d4seek(reader, "banana"), 0);
  EXPECT_STREQ(f4memoStr(d4field(reader, "NOTES")), "memo of banana");
  d4close(check);
  ASSERT_EQ(d4close(reader), 0);
}

// A handle that read the table (its index nodes, its count) before another
// handle changed it and closed, and then changes it itself, writes nothing
// of what it read before over that change: the index, trusted at the next
// open, lists exactly the live records with their keywords, and both
// appended records are there.
TEST_F(SecondHandle, AHandleThatReadBeforeAnotherChangeNeverWritesOverIt) {
  MakeTable(true);
  DATA4 *late = d4open(&code, Path("t").c_str());
  ASSERT_NE(late, nullptr);
  bool whole = false;
  EXPECT_EQ(TagWalk(late, nullptr, &whole), "apple cherry fig pear ");
  ASSERT_EQ(d4go(late, 2), 0);
  ASSERT_EQ(Str(late, "KEYWORD"), "cherry");

  DATA4 *other = d4open(&code, Path("t").c_str());
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(d4go(other, 1), 0);
  f4assign(d4field(other, "KEYWORD"), "zucchini");
  ASSERT_EQ(d4go(other, 4), 0);
  ASSERT_EQ(d4delete(other), 0);
  Append(other, "banana", "memo of banana");
  ASSERT_EQ(d4close(other), 0);

  // The late handle changes the record it stood on (not moved since) and
  // appends one of its own.
  f4assign(d4field(late, "KEYWORD"), "cranberry");
  Append(late, "date", "memo of date");
  ASSERT_EQ(d4close(late), 0);

  const long repairs = Table_IndexRepairCount();
  DATA4 *after = d4open(&code, Path("t").c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(Table_IndexRepairCount(), repairs);  // trusted as it was left
  const std::vector<Row> rows = Rows(after);
  EXPECT_EQ(Keywords(rows), "zucchini cranberry fig pear* banana date ");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4].notes, "memo of banana");
  EXPECT_EQ(rows[5].notes, "memo of date");
  EXPECT_EQ(rows[1].notes, "memo of cherry");
  EXPECT_EQ(TagWalk(after, nullptr, &whole),
            "banana cranberry date fig zucchini ");
  ASSERT_EQ(d4close(after), 0);
}

// A writer killed after rewriting a record in place leaves its journal;
// a handle that opened while it lived (and so left the journal to it)
// settles that journal before it changes the table in any way: the killed
// writer's change that was never made durable is rolled back, and nothing
// is put back later into a table the operation replaced.
TEST_F(SecondHandle, AKilledWritersJournalIsSettledBeforeAnotherHandleChanges) {
  enum Operation { REWRITE, PACK, MEMO_COMPRESS, INDEX };
  const char *const names[] = {"a record rewrite", "a pack",
                               "a memo compression", "an index creation"};
  for (int op = REWRITE; op <= INDEX; ++op) {
    SCOPED_TRACE(names[op]);
    code.safety = 0;
    MakeTable(false);
    {
      // Record 1 deleted (durable): a pack renumbers the others.
      DATA4 *data = d4open(&code, Path("t").c_str());
      ASSERT_NE(data, nullptr);
      ASSERT_EQ(d4go(data, 1), 0);
      ASSERT_EQ(d4delete(data), 0);
      ASSERT_EQ(d4close(data), 0);
    }
    DATA4 *writer = d4open(&code, Path("t").c_str());
    ASSERT_NE(writer, nullptr);
    DATA4 *second = d4open(&code, Path("t").c_str());
    ASSERT_NE(second, nullptr);
    // The writer rewrites fig (a new keyword and memo) in place, and is
    // killed before its durability point.
    ASSERT_EQ(d4go(writer, 3), 0);
    f4assign(d4field(writer, "KEYWORD"), "FIG");
    ASSERT_EQ(f4memoAssign(d4field(writer, "NOTES"), "new memo"), 0);
    ASSERT_EQ(d4go(writer, 4), 0);
    ASSERT_TRUE(Os_Exists(Path("T.JR$")));
    Table_Abandon(writer);

    switch (op) {
      case REWRITE:
        ASSERT_EQ(d4go(second, 4), 0);
        f4assign(d4field(second, "KEYWORD"), "PEAR");
        ASSERT_EQ(d4flush(second), 0);
        break;
      case PACK:
        ASSERT_EQ(d4pack(second), 0);
        break;
      case MEMO_COMPRESS:
        ASSERT_EQ(d4memoCompress(second), 0);
        break;
      case INDEX:
        ASSERT_EQ(i4create(second, kTags), 0);
        break;
    }
    EXPECT_STREQ(d4journalKept(second), "");
    ASSERT_EQ(d4close(second), 0);
    EXPECT_FALSE(Os_Exists(Path("T.JR$")));

    DATA4 *after = d4open(&code, Path("t").c_str());
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(d4journalKept(after), "");
    const std::vector<Row> rows = Rows(after);
    const char *expected = op == REWRITE ? "apple* cherry fig PEAR "
                           : op == PACK  ? "cherry fig pear "
                                         : "apple* cherry fig pear ";
    EXPECT_EQ(Keywords(rows), expected);
    for (const Row &r : rows) {
      std::string lower = r.keyword;
      for (char &ch : lower) ch = static_cast<char>(std::tolower(ch));
      EXPECT_EQ(r.notes, "memo of " + lower);
    }
    if (op == INDEX) {
      bool whole = false;
      EXPECT_EQ(TagWalk(after, nullptr, &whole), "cherry fig pear ");
    }
    ASSERT_EQ(d4close(after), 0);
  }
}

// d4create never takes the journal of a handle that is changing the table
// it would replace.
TEST_F(SecondHandle, ANewTableNeverReplacesOneWhoseJournalIsLive) {
  MakeTable(false);
  DATA4 *writer = d4open(&code, Path("t").c_str());
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(d4go(writer, 1), 0);
  f4assign(d4field(writer, "KEYWORD"), "APPLE");
  ASSERT_EQ(d4go(writer, 2), 0);
  ASSERT_TRUE(Os_Exists(Path("T.JR$")));
  code.safety = 0;
  code.errorCode = 0;
  EXPECT_EQ(d4create(&code, Path("t").c_str(), kFields, nullptr), nullptr);
  EXPECT_EQ(code.errorCode, e4create);
  ASSERT_EQ(d4close(writer), 0);
  DATA4 *after = d4open(&code, Path("t").c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(Keywords(Rows(after)), "APPLE cherry fig pear ");
  d4close(after);
  DATA4 *made = d4create(&code, Path("t").c_str(), kFields, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(d4recCount(made), 0);
  d4close(made);
}

// A journal kept aside by the open inside d4memoRepair is told by the next
// d4open of the table.
TEST_F(SecondHandle, AJournalKeptAsideWhileTheMemoFileIsRepairedIsTold) {
  MakeTable(false);
  DATA4 *writer = d4open(&code, Path("t").c_str());
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(d4go(writer, 2), 0);
  f4assign(d4field(writer, "KEYWORD"), "CHERRY");
  ASSERT_EQ(d4go(writer, 3), 0);
  const std::string journal = ReadFileBytes(Path("T.JR$"));
  ASSERT_EQ(d4close(writer), 0);
  // The journal meets a table another program changed, with a memo file
  // whose block size is 0.
  std::string dbf = ReadFileBytes(Path("T.DBF"));
  const size_t at = dbf.find("CHERRY");
  ASSERT_NE(at, std::string::npos);
  dbf.replace(at, 6, "OTHERS");
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
  ASSERT_TRUE(WriteFileBytes(Path("T.JR$"), journal));
  std::string fpt = ReadFileBytes(Path("T.FPT"));
  fpt[6] = fpt[7] = 0;
  ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), fpt));
  char kept[64] = "";
  EXPECT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), 1);
  EXPECT_STREQ(kept, "T.FPT.damaged");
  DATA4 *opened = d4open(&code, Path("t").c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(d4journalKept(opened), "T.JR$.kept");
  EXPECT_EQ(Keywords(Rows(opened)), "apple OTHERS fig pear ");
  d4close(opened);
  opened = d4open(&code, Path("t").c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_STREQ(d4journalKept(opened), "");
  d4close(opened);
}

// Another program cuts the table shorter while a handle is writing it (its
// file layer writing through a mapping): a record no longer in the file
// reads as e4read, never as zeros and never as a signal that ends the
// process, and a move that needs it leaves no current record.
TEST_F(SecondHandle, ARecordCutUnderAWriterIsAReadError) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 60; ++i) AddRecord(data, "r" + std::to_string(i), i);
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  AddRecord(data, "new", 61);  // written, not flushed: the mapping stays
  ASSERT_EQ(d4go(data, 1), 0);
  const std::string dbf = ReadFileBytes(Path("T.DBF"));
  const size_t header = static_cast<unsigned char>(dbf[8]) +
                        256u * static_cast<unsigned char>(dbf[9]);
  std::filesystem::resize_file(Path("T.DBF"), header + 2 * 326);
  ASSERT_EQ(d4go(data, 40), 0);
  code.errorCode = 0;
  EXPECT_STREQ(f4str(d4field(data, "NAME")), "");
  EXPECT_EQ(code.errorCode, e4read);
  EXPECT_EQ(d4readRecord(data), e4read);
  EXPECT_EQ(f4long(d4field(data, "COUNT")), 0);
  EXPECT_EQ(d4delete(data), e4read);
  ASSERT_EQ(d4go(data, 2), 0);
  EXPECT_EQ(d4readRecord(data), 0);
  EXPECT_EQ(Str(data, "NAME"), "r1");
  d4close(data);
}
