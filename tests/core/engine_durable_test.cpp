// The durability point's cost and its failures: a bulk load flushes once,
// at its end, whatever its size; a close that cannot make the table durable
// leaves the index to be rebuilt at the next open instead of trusted;
// i4create is a durability point of its own.
#include "storage/engine_internal.h"
#include "tests/core/engine_fixture.h"
#include "tests/core/powercut_model.h"

#include <filesystem>
#include <random>

namespace {
int g_syncs = 0;
bool CountSyncs(const char *operation, const std::string &) {
  if (std::string(operation) == "sync") ++g_syncs;
  return true;
}

bool FailTableSync(const char *operation, const std::string &path) {
  return !(std::string(operation) == "sync" &&
           path.find(".DBF") != std::string::npos);
}

const TAG4INFO kNameTag[] = {{"NAME_TAG", "NAME", nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};

// A full disk for the file whose name ends so (".DBF", ".FPT").
std::string g_fullFile;
bool FailWritesOfFullFile(const char *operation, const std::string &path) {
  return !(std::string(operation) == "write" && path.size() >= 4 &&
           path.compare(path.size() - 4, 4, g_fullFile) == 0);
}
}  // namespace

// Appends reach the files in runs, at the durability point here. When the
// disk is full there (the table's or the memo file's), the point reports
// it, nothing of the appends is taken in by the file's count, the handle
// still shows every record and memo, and once there is room again the next
// point writes them all, the memo file's header naming its end.
TEST_F(EngineTest, AppendsThatCannotBeWrittenAreReportedAndKept) {
  for (const char *full : {".DBF", ".FPT"}) {
    SCOPED_TRACE(full);
    const std::string name = Path(full[1] == 'D' ? "A" : "B");
    DATA4 *data = d4create(&code, name.c_str(), SmallFields(), kNameTag);
    ASSERT_NE(data, nullptr);
    AddRecord(data, "first", 1, "durable");
    ASSERT_EQ(d4flush(data), 0);
    const std::string dbfBefore = ReadFileBytes(name + ".DBF");
    for (int i = 2; i <= 40; ++i)
      AddRecord(data, "r" + std::to_string(i), i, "memo of a new record");
    g_fullFile = full;
    Os_SetFaultHook(FailWritesOfFullFile);
    EXPECT_EQ(d4flush(data), e4write);
    Os_SetFaultHook(nullptr);
    // Nothing the flush refused was taken in on disk.
    EXPECT_EQ(ReadFileBytes(name + ".DBF").substr(4, 8),
              dbfBefore.substr(4, 8));
    EXPECT_EQ(d4recCount(data), 40);
    ASSERT_EQ(d4go(data, 33), 0);
    EXPECT_EQ(Str(data, "NAME"), "r33");
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "memo of a new record");
    ASSERT_EQ(d4flush(data), 0);
    ASSERT_EQ(d4close(data), 0);

    data = d4open(&code, name.c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4recCount(data), 40);
    ASSERT_EQ(d4go(data, 40), 0);
    EXPECT_EQ(Str(data, "NAME"), "r40");
    EXPECT_STREQ(f4memoStr(d4field(data, "NOTES")), "memo of a new record");
    d4tagSelect(data, d4tag(data, "NAME_TAG"));
    ASSERT_EQ(d4seek(data, "r17"), 0);
    EXPECT_EQ(f4long(d4field(data, "COUNT")), 17);
    EXPECT_EQ(d4close(data), 0);
    // The header's next free block is the file's end in blocks.
    const std::string fpt = ReadFileBytes(name + ".FPT");
    const uint32_t blockSize = (static_cast<unsigned char>(fpt[6]) << 8) |
                               static_cast<unsigned char>(fpt[7]);
    ASSERT_GT(blockSize, 0u);
    EXPECT_EQ(
        fpt.substr(0, 4),
        Be32(static_cast<uint32_t>((fpt.size() + blockSize - 1) / blockSize)));
  }
}

TEST_F(EngineTest, BulkLoadFlushesOnceAtItsEnd) {
  int syncs[2] = {0, 0};
  const int sizes[2] = {10, 400};
  for (int i = 0; i < 2; ++i) {
    code.safety = 0;
    DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), kNameTag);
    ASSERT_NE(data, nullptr);
    g_syncs = 0;
    Os_SetFaultHook(CountSyncs);
    for (int r = 0; r < sizes[i]; ++r) {
      AddRecord(data, "n" + std::to_string(r), r, "a memo");
    }
    ASSERT_EQ(d4close(data), 0);
    Os_SetFaultHook(nullptr);
    syncs[i] = g_syncs;
  }
  EXPECT_GT(syncs[0], 0);
  EXPECT_EQ(syncs[1], syncs[0]);
}

TEST_F(EngineTest, CloseThatCannotFlushLeavesTheIndexToBeRebuilt) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), kNameTag);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "a", 1);
  ASSERT_EQ(d4close(data), 0);
  long repairs = Table_IndexRepairCount();
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Table_IndexRepairCount(), repairs);
  AddRecord(data, "b", 2);
  Os_SetFaultHook(FailTableSync);
  EXPECT_EQ(d4close(data), e4write);
  Os_SetFaultHook(nullptr);
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Table_IndexRepairCount(), repairs + 1);
  d4close(data);
}

// Changes not flushed before i4create are durable when it returns: a cut of
// the power right after it (only what was flushed is kept) leaves them all,
// and the new index lists exactly the records the table has.
TEST_F(EngineTest, IndexCreationMakesTheChangesBeforeItDurable) {
  DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), kNameTag);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "m", 1, "memo m");
  ASSERT_EQ(d4close(data), 0);
  FsModel fs;
  fs.Seed(Fs_ReadFolder(dir.path()));
  std::vector<FsChange> changes;
  {
    FsRecorder recorder(&changes);
    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4go(data, 1), 0);
    f4assign(d4field(data, "NAME"), "z");
    AddRecord(data, "b", 2, "memo b");
    AddRecord(data, "c", 3);
    ASSERT_EQ(i4create(data, kNameTag), 0);
  }
  for (const FsChange &c : changes) fs.Apply(c);
  std::mt19937 random(1);
  TempDir cut;
  ASSERT_TRUE(Fs_WriteFolder(cut.path(), fs.Cut(CUT_LOSE_ALL, &random)));
  d4close(data);
  DATA4 *after = d4open(&code, cut.file("t").c_str());
  ASSERT_NE(after, nullptr);
  std::string rows;
  for (int rc = d4top(after); rc == 0; rc = d4skip(after, 1))
    rows += Str(after, "NAME") + "/" + f4memoStr(d4field(after, "NOTES")) + " ";
  EXPECT_EQ(rows, "z/memo m b/memo b c/ ");
  d4tagSelect(after, d4tag(after, "NAME_TAG"));
  std::string order;
  int rc = d4top(after);
  for (; rc == 0; rc = d4skip(after, 1)) order += Str(after, "NAME") + " ";
  EXPECT_EQ(rc, r4eof);
  EXPECT_EQ(order, "b c z ");
  d4close(after);
}
