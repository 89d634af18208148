// The rollback journal: a record rewritten in place before the durability
// point is put back to its old version by the next open, from the journal
// the cut left; damaged journals put back nothing they cannot vouch for;
// a second handle does not take the first one's journal; where no journal
// can be made the rewrite goes ahead unprotected.
#include "tests/core/engine_fixture.h"

#include <filesystem>
#include <map>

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

namespace {
// The files of the table t in the test's folder, by name.
std::map<std::string, std::string> Snapshot(const EngineTest &t) {
  std::map<std::string, std::string> files;
  for (const char *name : {"T.DBF", "T.FPT", "T.CDX", "T.JR$"}) {
    if (Os_Exists(t.Path(name))) files[name] = ReadFileBytes(t.Path(name));
  }
  return files;
}

// A table file's bytes with record recNo (1-based) taken out, the count one
// less: what another program's pack leaves.
std::string WithoutRecord(const std::string &dbf, uint32_t recNo) {
  const size_t header = static_cast<unsigned char>(dbf[8]) +
                        256u * static_cast<unsigned char>(dbf[9]);
  const size_t length = static_cast<unsigned char>(dbf[10]) +
                        256u * static_cast<unsigned char>(dbf[11]);
  std::string out = dbf;
  out.erase(header + (recNo - 1) * length, length);
  const uint32_t count = static_cast<unsigned char>(dbf[4]) - 1u;
  out.replace(4, 4, Le32(count));
  return out;
}
}  // namespace

// A journal a kill left is put back only into the table it was written
// for: where that table was replaced since (packed, made again, restored
// from an earlier copy, cut shorter), the journal puts back nothing, the
// table stays as it is, and the journal is kept aside under a name no
// operation removes, which the open tells; a second one kept takes the
// next name.
TEST_F(EngineTest, JournalThatNoLongerFitsItsTableIsKeptAside) {
  MakeTable(&code, Path("t"));
  const std::string earlier = ReadFileBytes(Path("T.DBF"));  // a b c
  {
    // A durable edit, then the copy the killed writer left.
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4go(data, 1), 0);
    f4assign(d4field(data, "NAME"), "a1");
    ASSERT_EQ(d4close(data), 0);
  }
  DATA4 *data = EditWithoutFlush(&code, Path("t"));  // a1 -> A, b -> B
  ASSERT_NE(data, nullptr);
  const std::map<std::string, std::string> killed = Snapshot(*this);
  ASSERT_EQ(killed.count("T.JR$"), 1u);
  ASSERT_EQ(d4close(data), 0);
  const std::string journal = killed.at("T.JR$");
  const std::string cut = killed.at("T.DBF");

  std::string remade;  // the table made again, other records of one count
  {
    code.safety = 0;
    DATA4 *again = d4create(&code, Path("o").c_str(), PlainFields(), nullptr);
    ASSERT_NE(again, nullptr);
    for (const char *name : {"x", "y", "z"}) AddRecord(again, name, 9);
    ASSERT_EQ(d4close(again), 0);
    remade = ReadFileBytes(Path("O.DBF"));
  }
  std::string shorter = cut;  // the count says 3, the file holds 1 record
  shorter.resize(shorter.size() - 2 * 16 - 1);
  struct Case {
    const char *what;
    std::string dbf;
    const char *names;
    bool kept;
  } cases[] = {
      {"the killed writer's table", cut, "a1 b c ", false},
      {"packed since", WithoutRecord(cut, 1), "B c ", true},
      {"made again since", remade, "x y z ", true},
      {"restored from a copy before the durable edit", earlier, "a b c ", true},
      {"cut shorter than the records the journal names", shorter, "A ", true},
  };
  int keptSoFar = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), c.dbf));
    ASSERT_TRUE(WriteFileBytes(Path("T.JR$"), journal));
    const uint64_t size = c.dbf.size();
    DATA4 *opened = d4open(&code, Path("t").c_str());
    ASSERT_NE(opened, nullptr);
    const std::string keptName =
        keptSoFar == 0 ? "T.JR$.kept"
                       : "T.JR$.kept" + std::to_string(keptSoFar + 1);
    EXPECT_EQ(std::string(d4journalKept(opened)), c.kept ? keptName : "");
    std::string names;
    for (int rc = d4top(opened); rc == 0; rc = d4skip(opened, 1))
      names += Str(opened, "NAME") + " ";
    EXPECT_EQ(names, c.names);
    ASSERT_EQ(d4close(opened), 0);
    EXPECT_FALSE(Os_Exists(Path("T.JR$")));
    if (c.kept) {
      EXPECT_EQ(ReadFileBytes(Path(keptName)), journal);
      // Left as it was: never grown, never written over.
      EXPECT_EQ(ReadFileBytes(Path("T.DBF")).size(), size);
      ++keptSoFar;
    }
  }
  // A new table of the name removes the temporary files, never those kept.
  code.safety = 0;
  DATA4 *fresh = d4create(&code, Path("t").c_str(), PlainFields(), nullptr);
  ASSERT_NE(fresh, nullptr);
  d4close(fresh);
  EXPECT_TRUE(Os_Exists(Path("T.JR$.kept")));
}

// A record rewritten again after its first batch is journaled with the
// bytes each rewrite wrote: whatever of those writes a kill or a cut kept,
// the open puts the record back; a record holding anything else was not
// left by them, and the journal is kept aside.
TEST_F(EngineTest, EveryRewriteOfARecordIsPutBackAndNothingElse) {
  MakeTable(&code, Path("t"));
  const std::string durable = ReadFileBytes(Path("T.DBF"));
  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  FIELD4 *name = d4field(data, "NAME");
  ASSERT_EQ(d4go(data, 1), 0);
  f4assign(name, "A1");
  ASSERT_EQ(d4go(data, 2), 0);  // record 1 in place, its old image saved
  ASSERT_EQ(d4go(data, 1), 0);
  f4assign(name, "A2");
  ASSERT_EQ(d4go(data, 2), 0);  // held: record 1 has its entry already
  f4assign(name, "B");
  ASSERT_EQ(d4go(data, 3), 0);  // a batch: record 1 again, record 2
  const std::string killed = ReadFileBytes(Path("T.DBF"));
  const std::string journal = ReadFileBytes(Path("T.JR$"));
  ASSERT_EQ(d4close(data), 0);
  // Record 1's name in the table as the kill left it, and as cuts that kept
  // some of its writes may leave it.
  const size_t name1 = 97 + 1;
  ASSERT_EQ(killed.substr(name1, 2), "A2");
  auto withName1 = [&](const std::string &text) {
    std::string dbf = killed;
    dbf.replace(name1, text.size(), text);
    return dbf;
  };
  struct Case {
    const char *what;
    std::string dbf;
    const char *names;
    bool kept;
  } cases[] = {
      {"as the kill left it", killed, "a b c ", false},
      {"the second write lost", withName1("A1"), "a b c ", false},
      {"the first write lost, the second kept", withName1("a2"), "a b c ",
       false},
      {"both lost", withName1("a "), "a b c ", false},
      {"bytes no rewrite wrote", withName1("Z2"), "Z2 B c ", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), c.dbf));
    ASSERT_TRUE(WriteFileBytes(Path("T.JR$"), journal));
    EXPECT_EQ(Names(&code, Path("t")), c.names);
    EXPECT_EQ(Os_Exists(Path("T.JR$.kept")), c.kept);
    Os_Remove(Path("T.JR$.kept"));
  }
  // Put back, the table is its durable version byte for byte but for the
  // header's date.
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), killed));
  ASSERT_TRUE(WriteFileBytes(Path("T.JR$"), journal));
  DATA4 *opened = d4open(&code, Path("t").c_str());
  ASSERT_NE(opened, nullptr);
  d4close(opened);
  EXPECT_EQ(ReadFileBytes(Path("T.DBF")).substr(4), durable.substr(4));
}

// The memo file another program compressed since the kill: the record the
// journal names holds its new image still (no memo), but putting back its
// old image would point it at another record's memo. The smaller memo file
// shows the journal no longer fits: it is kept aside.
TEST_F(EngineTest, JournalOfAMemoFileCompressedSinceIsKeptAside) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "one", 1, "memo one");
  AddRecord(data, "two", 2, "memo two");
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4go(data, 1), 0);
  ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), ""), 0);
  ASSERT_EQ(d4go(data, 2), 0);
  std::string dbf = ReadFileBytes(Path("T.DBF"));
  const std::string journal = ReadFileBytes(Path("T.JR$"));
  ASSERT_FALSE(journal.empty());
  ASSERT_EQ(d4close(data), 0);
  // The compression: record 2's memo moves to block 1.
  const size_t notes2 = 161 + 326 + 16;
  ASSERT_EQ(dbf.substr(notes2, 10), "         2");
  dbf.replace(notes2, 10, "         1");
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), dbf));
  ASSERT_TRUE(
      WriteFileBytes(Path("T.FPT"), MemoHeader(2) + MemoBlock("memo two")));
  ASSERT_TRUE(WriteFileBytes(Path("T.JR$"), journal));
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(d4journalKept(data), "T.JR$.kept");
  ASSERT_EQ(d4go(data, 1), 0);
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "");
  ASSERT_EQ(d4go(data, 2), 0);
  EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "memo two");
  d4close(data);
}
