// The rollback journal: a record rewritten in place before the durability
// point is put back to its old version by the next open, from the journal
// the cut left; damaged journals put back nothing they cannot vouch for;
// a second handle does not take the first one's journal; where no journal
// can be made the rewrite goes ahead unprotected.
#include "tests/core/engine_fixture.h"

#include <filesystem>

namespace {
// Three records a, b, c with counts 1, 2, 3.
void MakeTable(CODE4 *code, const std::string &path) {
  DATA4 *data = d4create(code, path.c_str(), PlainFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "a", 1);
  AddRecord(data, "b", 2);
  AddRecord(data, "c", 3);
  ASSERT_EQ(d4close(data), 0);
}

// The names in record order.
std::string Names(CODE4 *code, const std::string &path) {
  DATA4 *data = d4open(code, path.c_str());
  if (data == nullptr) return "null";
  std::string out;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    out += Str(data, "NAME") + " ";
  }
  d4close(data);
  return out;
}

// Opens the table, renames records 1 and 2 and moves on, so that both are
// rewritten in place but not yet flushed; the handle stays open.
DATA4 *EditWithoutFlush(CODE4 *code, const std::string &path) {
  DATA4 *data = d4open(code, path.c_str());
  if (data == nullptr) return nullptr;
  d4go(data, 1);
  f4assign(d4field(data, "NAME"), "A");
  d4go(data, 2);
  f4assign(d4field(data, "NAME"), "B");
  d4go(data, 3);
  return data;
}

bool FailJournalCreate(const char *operation, const std::string &path) {
  return !(std::string(operation) == "create" &&
           path.find(".JR$") != std::string::npos);
}
}  // namespace

TEST_F(EngineTest, RewriteCutBeforeTheFlushIsPutBackAtOpen) {
  MakeTable(&code, Path("t"));
  DATA4 *data = EditWithoutFlush(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  // What the disk holds if the power goes now: the new records, and the
  // journal with the old ones.
  std::filesystem::create_directories(Path("cut"));
  for (const char *name : {"T.DBF", "T.JR$"}) {
    ASSERT_TRUE(WriteFileBytes(Path(std::string("cut/") + name),
                               ReadFileBytes(Path(name))));
  }
  EXPECT_EQ(Names(&code, Path("cut/t")), "a b c ");
  EXPECT_FALSE(Os_Exists(Path("cut/T.JR$")));
  // The flush empties the journal, the close removes it; the change stays.
  ASSERT_EQ(d4flush(data), 0);
  EXPECT_EQ(ReadFileBytes(Path("T.JR$")), "");
  ASSERT_EQ(d4close(data), 0);
  EXPECT_FALSE(Os_Exists(Path("T.JR$")));
  EXPECT_EQ(Names(&code, Path("t")), "A B c ");
}

TEST_F(EngineTest, DamagedJournalPutsBackOnlyWholeEntries) {
  MakeTable(&code, Path("t"));
  DATA4 *data = EditWithoutFlush(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  const std::string dbf = ReadFileBytes(Path("T.DBF"));
  const std::string journal = ReadFileBytes(Path("T.JR$"));
  d4close(data);
  // The head, then two entries of one size: record 1's, then record 2's.
  const size_t head = 28;
  ASSERT_GT(journal.size(), head);
  ASSERT_EQ((journal.size() - head) % 2, 0u);
  const size_t entry = (journal.size() - head) / 2;
  auto flipped = [&](size_t at) {
    std::string j = journal;
    j[at] = static_cast<char>(j[at] ^ 0x40);
    return j;
  };
  struct Case {
    const char *what;
    std::string journal;
    const char *names;
  } cases[] = {
      {"whole", journal, "a b c "},
      {"second entry cut short", journal.substr(0, journal.size() - 1),
       "a B c "},
      {"second entry's image changed", flipped(head + entry + 17), "a B c "},
      {"first entry's check changed", flipped(head + entry - 1), "A B c "},
      {"first entry's record length changed", flipped(head + 8), "A B c "},
      {"head cut short", journal.substr(0, head - 1), "A B c "},
      {"head's check changed", flipped(head - 1), "A B c "},
      {"empty", "", "A B c "},
      {"not a journal", "some other file", "A B c "},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
    ASSERT_TRUE(WriteFileBytes(Path("T.JR$"), c.journal));
    EXPECT_EQ(Names(&code, Path("t")), c.names) << c.what;
    EXPECT_FALSE(Os_Exists(Path("T.JR$"))) << c.what;
    EXPECT_FALSE(Os_Exists(Path("T.JR$.kept"))) << c.what;
  }
}

TEST_F(EngineTest, SecondHandleLeavesTheFirstOnesJournal) {
  MakeTable(&code, Path("t"));
  DATA4 *data = EditWithoutFlush(&code, Path("t"));
  ASSERT_NE(data, nullptr);
  DATA4 *reader = d4open(&code, Path("t").c_str());
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(d4top(reader), 0);
  EXPECT_EQ(Str(reader, "NAME"), "A");
  d4close(reader);
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(Names(&code, Path("t")), "A B c ");
}

// A folder that takes no new file (the journal cannot be made) still lets
// records be rewritten, unprotected; a journal another live handle holds
// stops the rewrite.
TEST_F(EngineTest, RewriteWhereNoJournalCanBeMadeGoesAheadUnprotected) {
  MakeTable(&code, Path("t"));
  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  Os_SetFaultHook(FailJournalCreate);
  ASSERT_EQ(d4go(data, 2), 0);
  f4assign(d4field(data, "NAME"), "B");
  EXPECT_EQ(d4flush(data), 0);
  Os_SetFaultHook(nullptr);
  EXPECT_FALSE(Os_Exists(Path("T.JR$")));
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(Names(&code, Path("t")), "a B c ");

  DATA4 *owner = EditWithoutFlush(&code, Path("t"));
  ASSERT_NE(owner, nullptr);
  DATA4 *other = d4open(&code, Path("t").c_str());
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(d4go(other, 3), 0);
  f4assign(d4field(other, "NAME"), "C");
  EXPECT_EQ(d4flush(other), e4write);
  d4close(other);
  ASSERT_EQ(d4close(owner), 0);
  EXPECT_EQ(Names(&code, Path("t")), "A B c ");
}
