// Rewrites held between durability points and written in batches: every
// read of a held record (a move, a walk in record order and in the tag's,
// a seek, pack, i4create) sees its new image; a record rewritten twice
// before its batch is journaled with its durable image; a run longer than
// the bound is written in several batches; a batch that cannot be written
// is reported, and the handle goes on showing the records it holds, with an
// index that agrees, until a later flush writes them or the close gives
// them up; a table that can only be read takes no rewrite.
#include "storage/engine_internal.h"
#include "tests/core/engine_fixture.h"
#include "tests/core/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
const TAG4INFO kNameTag[] = {{"NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};

std::string OldName(int i) { return "n" + std::to_string(1000 + i); }
std::string NewName(int i) { return "m" + std::to_string(9000 - i); }

// A table of count records named OldName(1..count), COUNT = i, durable.
void MakeTable(CODE4 *code, const std::string &path, int count) {
  DATA4 *data = d4create(code, path.c_str(), PlainFields(), kNameTag);
  ASSERT_NE(data, nullptr);
  for (int i = 1; i <= count; ++i) AddRecord(data, OldName(i), i);
  ASSERT_EQ(d4close(data), 0);
}

// Renames records first..last to NewName (and deletes every seventh), each
// by a move and an assignment, without a flush.
void RenameRun(DATA4 *data, int first, int last) {
  d4tagSelect(data, nullptr);
  for (int i = first; i <= last; ++i) {
    ASSERT_EQ(d4go(data, i), 0);
    f4assign(d4field(data, "NAME"), NewName(i).c_str());
    if (i % 7 == 0) d4delete(data);
  }
  ASSERT_EQ(d4go(data, 1), 0);
}

// What the table should hold after RenameRun(first, last) over count
// records: "name/count[/deleted]" in record order.
std::vector<std::string> Expected(int count, int first, int last) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) {
    bool renamed = i >= first && i <= last;
    out.push_back((renamed ? NewName(i) : OldName(i)) + "/" +
                  std::to_string(i) +
                  (renamed && i % 7 == 0 ? "/deleted" : ""));
  }
  return out;
}

std::string RecordText(DATA4 *data) {
  return Str(data, "NAME") + "/" +
         std::to_string(f4long(d4field(data, "COUNT"))) +
         (d4deleted(data) ? "/deleted" : "");
}

// The records in record order by a walk (the read-ahead).
std::vector<std::string> Walk(DATA4 *data) {
  d4tagSelect(data, nullptr);
  std::vector<std::string> out;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    out.push_back(RecordText(data));
  }
  return out;
}

// The records in record order, each reached by a jump (d4go, backwards).
std::vector<std::string> Jumps(DATA4 *data) {
  d4tagSelect(data, nullptr);
  std::vector<std::string> out(static_cast<size_t>(d4recCount(data)));
  for (long r = d4recCount(data); r >= 1; r -= 3) {
    if (d4go(data, r) != 0) return {"d4go failed"};
    out[static_cast<size_t>(r - 1)] = RecordText(data);
  }
  for (long r = 1; r <= d4recCount(data); ++r) {
    if (r % 3 == d4recCount(data) % 3) continue;
    if (d4go(data, r) != 0) return {"d4go failed"};
    out[static_cast<size_t>(r - 1)] = RecordText(data);
  }
  return out;
}

// The live records as the tag lists them, and whether a seek finds each.
std::vector<std::string> TagOrder(DATA4 *data, bool *seeksFind) {
  d4tagSelect(data, d4tag(data, "NAME_TAG"));
  std::vector<std::string> out;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    out.push_back(RecordText(data));
  }
  *seeksFind = true;
  for (const std::string &r : out) {
    std::string name = r.substr(0, r.find('/'));
    if (d4seek(data, name.c_str()) != 0 || Str(data, "NAME") != name) {
      *seeksFind = false;
    }
  }
  d4tagSelect(data, nullptr);
  return out;
}

// The live records of expected in the tag's order (by name).
std::vector<std::string> LiveSorted(std::vector<std::string> records) {
  records.erase(std::remove_if(records.begin(), records.end(),
                               [](const std::string &r) {
                                 return r.find("/deleted") != std::string::npos;
                               }),
                records.end());
  std::sort(records.begin(), records.end());
  return records;
}

// The names the .dbf holds as the file is now, in record order.
std::vector<std::string> FileNames(const std::string &dbf, int count) {
  std::string bytes = ReadFileBytes(dbf);
  const size_t header = 32 * 2 + 33, length = 1 + 10 + 5;
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    size_t at = header + static_cast<size_t>(i) * length + 1;
    out.push_back(
        at + 10 <= bytes.size() ? Trimmed(bytes.substr(at, 10).c_str()) : "?");
  }
  return out;
}

std::vector<std::string> Contents(CODE4 *code, const std::string &path) {
  DATA4 *data = d4open(code, path.c_str());
  if (data == nullptr) return {"null"};
  std::vector<std::string> out = Walk(data);
  d4close(data);
  return out;
}
}  // namespace

TEST_F(EngineTest, HeldRewritesAreSeenByEveryReadBeforeTheFlush) {
  const int count = 300;
  MakeTable(&code, Path("t"), count);
  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  RenameRun(data, 20, 260);
  // Some of the run is held: not in the file yet.
  ASSERT_FALSE(data->held.empty());
  uint32_t heldRecord = data->held.rbegin()->first;
  EXPECT_EQ(FileNames(Path("T.DBF"), count)[heldRecord - 1],
            OldName(static_cast<int>(heldRecord)));
  const std::vector<std::string> expected = Expected(count, 20, 260);
  EXPECT_EQ(Walk(data), expected);
  EXPECT_EQ(Jumps(data), expected);
  bool seeksFind = false;
  EXPECT_EQ(TagOrder(data, &seeksFind), LiveSorted(expected));
  EXPECT_TRUE(seeksFind);
  // A held record changed again keeps what the reads showed of it.
  ASSERT_EQ(d4go(data, static_cast<long>(heldRecord)), 0);
  f4assignLong(d4field(data, "COUNT"), 77777);
  ASSERT_EQ(d4go(data, 1), 0);
  ASSERT_EQ(d4go(data, static_cast<long>(heldRecord)), 0);
  EXPECT_EQ(Str(data, "NAME"), NewName(static_cast<int>(heldRecord)));
  EXPECT_EQ(f4long(d4field(data, "COUNT")), 77777);
  f4assignLong(d4field(data, "COUNT"), static_cast<long>(heldRecord));
  ASSERT_EQ(d4flush(data), 0);
  EXPECT_TRUE(data->held.empty());
  EXPECT_EQ(FileNames(Path("T.DBF"), count)[heldRecord - 1],
            NewName(static_cast<int>(heldRecord)));
  ASSERT_EQ(d4close(data), 0);
  EXPECT_EQ(Contents(&code, Path("t")), expected);
}

// Pack and i4create begin at the durability point, which writes the held
// records first: what they build has the new images.
TEST_F(EngineTest, PackAndIndexCreationTakeTheHeldRewrites) {
  const int count = 120;
  struct Case {
    const char *what;
    int (*run)(DATA4 *);
    bool packed;
  } cases[] = {
      {"pack", [](DATA4 *d) { return d4pack(d); }, true},
      {"i4create", [](DATA4 *d) { return i4create(d, kNameTag); }, false},
  };
  for (const Case &c : cases) {
    code.safety = 0;
    MakeTable(&code, Path("t"), count);
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    RenameRun(data, 1, count);
    ASSERT_FALSE(data->held.empty()) << c.what;
    ASSERT_EQ(c.run(data), 0) << c.what;
    std::vector<std::string> expected = Expected(count, 1, count);
    if (c.packed) {
      expected = LiveSorted(expected);
      std::vector<std::string> walked = Walk(data);
      std::sort(walked.begin(), walked.end());
      EXPECT_EQ(walked, expected) << c.what;
    } else {
      EXPECT_EQ(Walk(data), expected) << c.what;
    }
    bool seeksFind = false;
    EXPECT_EQ(TagOrder(data, &seeksFind), LiveSorted(expected)) << c.what;
    EXPECT_TRUE(seeksFind) << c.what;
    ASSERT_EQ(d4close(data), 0);
  }
}

// A run of rewrites over more bytes than the bound goes out in several
// batches, and the held images never pass the bound by more than a record.
TEST_F(EngineTest, RunPastTheBoundIsWrittenInSeveralBatches) {
  static const FIELD4INFO fields[] = {{"NAME", 'C', 10, 0, 0},
                                      {"COUNT", 'N', 5, 0, 0},
                                      {"BIG", 'C', 4000, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  const int count = 2500;  // 10 MB of records
  DATA4 *data = d4create(&code, Path("t").c_str(), fields, kNameTag);
  ASSERT_NE(data, nullptr);
  for (int i = 1; i <= count; ++i) AddRecord(data, OldName(i), i);
  ASSERT_EQ(d4flush(data), 0);
  const size_t length = 1 + 10 + 5 + 4000;
  size_t most = 0;
  int batchesAtTheBound = 0;
  for (int i = 1; i <= count; ++i) {
    ASSERT_EQ(d4go(data, i), 0);
    f4assign(d4field(data, "BIG"), std::string(3000, 'b').c_str());
    // The record is taken (held) by the move, and the batch written
    // when that takes the held images to the bound.
    size_t peak = data->heldBytes + 2 * length;
    ASSERT_EQ(d4go(data, i), 0);
    most = std::max(most, peak);
    if (data->heldBytes == 0 && peak >= 4u * 1024 * 1024) ++batchesAtTheBound;
  }
  EXPECT_LE(most, 4u * 1024 * 1024 + 2 * length);
  EXPECT_GE(batchesAtTheBound, 2);
  // Read back before the flush (some held, most written).
  EXPECT_FALSE(data->held.empty());
  for (int i = 1; i <= count; i += 97) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(Trimmed(f4str(d4field(data, "BIG"))), std::string(3000, 'b'))
        << i;
  }
  ASSERT_EQ(d4flush(data), 0);
  ASSERT_EQ(d4close(data), 0);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  for (int i = 1; i <= count; i += 97) {
    ASSERT_EQ(d4go(data, i), 0);
    EXPECT_EQ(Trimmed(f4str(d4field(data, "BIG"))), std::string(3000, 'b'))
        << i;
    EXPECT_EQ(Str(data, "NAME"), OldName(i));
  }
  d4close(data);
}

namespace {
// The file operation to fail, on the files whose names hold part.
const char *g_failOperation = "";
const char *g_failPart = "";
bool FailChosen(const char *operation, const std::string &path) {
  return !(std::string(operation) == g_failOperation &&
           path.find(g_failPart) != std::string::npos);
}

bool FailTableSync(const char *operation, const std::string &path) {
  return !(std::string(operation) == "sync" &&
           path.find(".DBF") != std::string::npos);
}
}  // namespace

// A record rewritten twice while held has one journal entry, with the
// image the file had at the durability point: a flush that stops before the
// journal is emptied leaves that image to be put back.
TEST_F(EngineTest,
       RecordRewrittenTwiceWhileHeldIsJournaledWithItsDurableImage) {
  const int count = 40;
  MakeTable(&code, Path("t"), count);
  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  RenameRun(data, 5, 30);
  ASSERT_FALSE(data->held.empty());
  long twice = static_cast<long>(data->held.rbegin()->first);
  ASSERT_EQ(d4go(data, twice), 0);
  f4assign(d4field(data, "NAME"), "again");
  ASSERT_EQ(d4go(data, 1), 0);
  ASSERT_NE(data->held.count(static_cast<uint32_t>(twice)), 0u);
  Os_SetFaultHook(FailTableSync);
  EXPECT_EQ(d4flush(data), e4write);
  EXPECT_EQ(d4close(data), e4write);
  Os_SetFaultHook(nullptr);
  // The journal puts back what the last durability point had.
  EXPECT_EQ(Contents(&code, Path("t")), Expected(count, 0, -1));
  EXPECT_FALSE(Os_Exists(Path("T.JR$")));
}

// A batch that cannot be written is reported; the handle goes on showing
// the held records (its index agrees), and a later flush writes them, or a
// close that cannot leaves the table as it was.
TEST_F(EngineTest, FailedBatchIsReportedAndTheHandleKeepsItsRecords) {
  const int count = 60;
  struct Case {
    const char *what;
    const char *operation;
    const char *part;
    bool retried;  // the hook is lifted before the close
  } cases[] = {
      {"journal write", "write", ".JR$", true},
      {"journal flush", "sync", ".JR$", true},
      {"record written in place", "write", ".DBF", true},
      {"journal write, the close fails too", "write", ".JR$", false},
      {"record in place, the close fails too", "write", ".DBF", false},
  };
  for (const Case &c : cases) {
    code.safety = 0;
    MakeTable(&code, Path("t"), count);
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    RenameRun(data, 10, 50);
    ASSERT_FALSE(data->held.empty()) << c.what;
    const size_t held = data->held.size();
    g_failOperation = c.operation;
    g_failPart = c.part;
    Os_SetFaultHook(FailChosen);
    EXPECT_EQ(d4flush(data), e4write) << c.what;
    EXPECT_EQ(data->held.size(), held) << c.what;
    const std::vector<std::string> expected = Expected(count, 10, 50);
    EXPECT_EQ(Walk(data), expected) << c.what;
    bool seeksFind = false;
    EXPECT_EQ(TagOrder(data, &seeksFind), LiveSorted(expected)) << c.what;
    EXPECT_TRUE(seeksFind) << c.what;
    if (c.retried) {
      Os_SetFaultHook(nullptr);
      EXPECT_EQ(d4flush(data), 0) << c.what;
      EXPECT_TRUE(data->held.empty()) << c.what;
      EXPECT_EQ(d4close(data), 0) << c.what;
      EXPECT_EQ(Contents(&code, Path("t")), expected) << c.what;
    } else {
      EXPECT_EQ(d4close(data), e4write) << c.what;
      Os_SetFaultHook(nullptr);
      // The records written before the run's last batch are put back by
      // the journal; the held ones never reached the file.
      EXPECT_EQ(Contents(&code, Path("t")), Expected(count, 0, -1)) << c.what;
    }
    DATA4 *check = d4open(&code, Path("t").c_str());
    ASSERT_NE(check, nullptr) << c.what;
    EXPECT_EQ(TagOrder(check, &seeksFind),
              LiveSorted(c.retried ? expected : Expected(count, 0, -1)))
        << c.what;
    EXPECT_TRUE(seeksFind) << c.what;
    d4close(check);
  }
}

// A table file that can only be read (write-protected) takes no rewrite:
// the move reports it, the record shows the file's contents again, and no
// journal is left that the next open could not put back.
TEST_F(EngineTest, WriteProtectedTableRefusesARewriteAtOnce) {
  MakeTable(&code, Path("t"), 5);
  WriteProtection protection(Path("T.DBF"));
  if (!protection.protectedNow()) {
    GTEST_SKIP() << "files cannot be write-protected for this user here";
  }
  DATA4 *data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4go(data, 2), 0);
  f4assign(d4field(data, "NAME"), "changed");
  EXPECT_EQ(d4go(data, 3), e4write);
  EXPECT_EQ(d4go(data, 2), 0);
  EXPECT_EQ(Str(data, "NAME"), OldName(2));
  EXPECT_TRUE(data->held.empty());
  EXPECT_EQ(d4close(data), 0);
  EXPECT_FALSE(Os_Exists(Path("T.JR$")));
  protection.Lift();
  EXPECT_EQ(Contents(&code, Path("t")), Expected(5, 0, -1));
}
