// d4memoRepair: a memo file that cannot be used is kept under a name of its
// own and replaced by one that takes memo writes, keeping every memo that
// still reads.
#include "tests/core/engine_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Table t: three records with memos ("one", 600 bytes of 'b', "three")
// at blocks 1, 2 and 4 of a sound memo file, and a tag on NAME.
struct MemoRepairTest : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    code.safety = 0;  // each case starts from the same table
    const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4 *data = d4create(&code, Path("t").c_str(), SmallFields(), tags);
    ASSERT_NE(data, nullptr);
    AddRecord(data, "a", 1, "one");
    AddRecord(data, "b", 2, std::string(600, 'b').c_str());
    AddRecord(data, "c", 3, "three");
    ASSERT_EQ(d4close(data), 0);
  }

  // The memo texts of the table in record order.
  std::vector<std::string> Memos() {
    std::vector<std::string> texts;
    DATA4 *data = d4open(&code, Path("t").c_str());
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return texts;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
      texts.push_back(f4memoStr(d4field(data, "NOTES")));
    d4close(data);
    return texts;
  }
};

struct Damage {
  const char *name;
  std::string (*apply)(std::string fpt);
  std::vector<std::string> memosAfter;
};

const std::string kLong(600, 'b');

const Damage kDamages[] = {
    {"emptied", [](std::string) { return std::string(); }, {"", "", ""}},
    {"cut below the header",
     [](std::string fpt) { return fpt.substr(0, 100); },
     {"", "", ""}},
    {"block size 0",
     [](std::string fpt) {
       fpt[6] = 0;
       fpt[7] = 0;
       return fpt;
     },
     {"one", kLong, "three"}},
    {"block size 0, last memo cut off",
     [](std::string fpt) {
       fpt[6] = 0;
       fpt[7] = 0;
       return fpt.substr(0, 512 * 4 + 4);
     },
     {"one", kLong, ""}},
};

TEST_F(MemoRepairTest, DamagedMemoFilesAreKeptAndReplaced) {
  for (const Damage &d : kDamages) {
    SCOPED_TRACE(d.name);
    for (const char *leftover : {"T.FPT.damaged", "T.FPT.damaged2"})
      fs::remove(Path(leftover));
    const std::string sound = ReadFileBytes(Path("T.FPT"));
    const std::string damaged = d.apply(sound);
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), damaged));

    char kept[40] = "x";
    ASSERT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), 1);
    EXPECT_STREQ(kept, "T.FPT.damaged");
    EXPECT_EQ(ReadFileBytes(Path("T.FPT.damaged")), damaged);
    EXPECT_EQ(Memos(), d.memosAfter);
    // Told once: the file is sound now.
    EXPECT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), 0);
    EXPECT_STREQ(kept, "");

    // The table takes memo writes again, and they read back.
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4top(data), 0);
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), "written after"), 0);
    ASSERT_EQ(d4appendBlank(data), 0);
    f4assign(d4field(data, "NAME"), "d");
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), "new record"), 0);
    ASSERT_EQ(d4close(data), 0);
    std::vector<std::string> expected = d.memosAfter;
    expected[0] = "written after";
    expected.push_back("new record");
    EXPECT_EQ(Memos(), expected);

    // A second damage keeps its own copy beside the first.
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), std::string()));
    ASSERT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), 1);
    EXPECT_STREQ(kept, "T.FPT.damaged2");
    EXPECT_EQ(ReadFileBytes(Path("T.FPT.damaged")), damaged);
    EXPECT_EQ(ReadFileBytes(Path("T.FPT.damaged2")), std::string());
    // Making the table anew leaves the kept copies alone.
    code.safety = 0;
    data = d4create(&code, Path("t").c_str(), SmallFields(), nullptr);
    ASSERT_NE(data, nullptr);
    d4close(data);
    EXPECT_TRUE(fs::exists(Path("T.FPT.damaged")));
    EXPECT_TRUE(fs::exists(Path("T.FPT.damaged2")));
    TearDown();
    SetUp();
  }
}

// A sound memo file, a table without memo fields and a table that does not
// open are left exactly as they are.
TEST_F(MemoRepairTest, WhatNeedsNoRepairIsLeftAlone) {
  const std::string fpt = ReadFileBytes(Path("T.FPT"));
  const std::string dbf = ReadFileBytes(Path("T.DBF"));
  char kept[40];
  EXPECT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), 0);
  EXPECT_EQ(ReadFileBytes(Path("T.FPT")), fpt);
  EXPECT_EQ(ReadFileBytes(Path("T.DBF")), dbf);

  DATA4 *plain = d4create(&code, Path("p").c_str(), PlainFields(), nullptr);
  ASSERT_NE(plain, nullptr);
  d4close(plain);
  EXPECT_EQ(d4memoRepair(&code, Path("p").c_str(), kept, sizeof kept), 0);
  EXPECT_FALSE(fs::exists(Path("P.FPT")));

  // A table file that is no table, beside an empty memo file.
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), std::string(300, '\x7f')));
  ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), std::string()));
  EXPECT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), 0);
  EXPECT_EQ(ReadFileBytes(Path("T.FPT")), std::string());
  EXPECT_FALSE(fs::exists(Path("T.FPT.damaged")));
}

// A disk that takes no writes: the damaged file stays where it was and the
// caller learns of it.
TEST_F(MemoRepairTest, ARepairThatCannotBeWrittenChangesNothing) {
  ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), std::string(50, '\0')));
  const std::string dbf = ReadFileBytes(Path("T.DBF"));
  Os_SetFaultHook([](const char *, const std::string &) { return false; });
  char kept[40];
  EXPECT_EQ(d4memoRepair(&code, Path("t").c_str(), kept, sizeof kept), e4write);
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(ReadFileBytes(Path("T.FPT")), std::string(50, '\0'));
  EXPECT_EQ(ReadFileBytes(Path("T.DBF")), dbf);
  EXPECT_FALSE(fs::exists(Path("T.FPT.damaged")));
}

}  // namespace
