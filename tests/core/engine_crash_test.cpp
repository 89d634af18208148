// Interrupted pack and memo compression (the files a crashed run leaves),
// and failing writes (a full disk) during append, edit, pack and memo
// compression: the table stays readable with its earlier contents.
#include "tests/core/engine_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Ten records with memos; the memos of every other one grown (old blocks
// left behind) and every third record deleted but not packed.
const TAG4INFO kNameTag[] = {{"NAME_TAG", "NAME", ".NOT. DELETED()", 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};

void MakeTable(CODE4 *code, const std::string &path, bool tagged = false) {
  DATA4 *data =
      d4create(code, path.c_str(), SmallFields(), tagged ? kNameTag : nullptr);
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 10; ++i) {
    AddRecord(data, "r" + std::to_string(i), i,
              ("memo " + std::to_string(i)).c_str());
  }
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    if (d4recNo(data) % 2 == 0) {
      std::string grown =
          std::string(600, 'g') + f4memoStr(d4field(data, "NOTES"));
      f4memoAssign(d4field(data, "NOTES"), grown.c_str());
    }
    if (d4recNo(data) % 3 == 0) d4delete(data);
  }
  ASSERT_EQ(d4close(data), 0);
}

// Every record as "name/count/memo", in record order; "null" when the
// table does not open.
std::vector<std::string> Contents(CODE4 *code, const std::string &path) {
  DATA4 *data = d4open(code, path.c_str());
  if (data == nullptr) return {"null"};
  std::vector<std::string> out;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    out.push_back(Str(data, "NAME") + "/" +
                  std::to_string(f4long(d4field(data, "COUNT"))) + "/" +
                  f4memoStr(d4field(data, "NOTES")) +
                  (d4deleted(data) ? "/deleted" : ""));
  }
  // With an index: the names in its order too.
  TAG4 *tag = d4tag(data, "NAME_TAG");
  if (tag != nullptr) {
    d4tagSelect(data, tag);
    std::string order = "order:";
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      order += " " + Str(data, "NAME");
    }
    out.push_back(order);
  }
  d4close(data);
  return out;
}

// (std::filesystem::copy_file cannot overwrite under mingw.)
void Copy(const std::string &from, const std::string &to) {
  ASSERT_TRUE(WriteFileBytes(to, ReadFileBytes(from)));
}
}  // namespace

TEST_F(EngineTest, LeftoverPackFileIsRemovedAtOpen) {
  MakeTable(&code, Path("t"));
  std::vector<std::string> before = Contents(&code, Path("t"));
  ASSERT_TRUE(WriteFileBytes(Path("T.PK$"), "half a packed table"));
  EXPECT_EQ(Contents(&code, Path("t")), before);
  EXPECT_FALSE(Os_Exists(Path("T.PK$")));
}

TEST_F(EngineTest, InterruptedMemoCompressIsFinishedOrUndone) {
  // The files a finished compression produces, made in a second folder.
  std::filesystem::create_directories(Path("done"));
  MakeTable(&code, Path("t"));
  std::vector<std::string> contents = Contents(&code, Path("t"));
  ASSERT_EQ(contents.size(), 10u);
  Copy(Path("T.DBF"), Path("done/T.DBF"));
  Copy(Path("T.FPT"), Path("done/T.FPT"));
  DATA4 *data = d4open(&code, Path("done/t").c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4memoCompress(data), 0);
  d4close(data);
  std::string oldDbf = ReadFileBytes(Path("T.DBF"));
  std::string oldFpt = ReadFileBytes(Path("T.FPT"));
  std::string newDbf = ReadFileBytes(Path("done/T.DBF"));
  std::string newFpt = ReadFileBytes(Path("done/T.FPT"));
  ASSERT_LT(newFpt.size(), oldFpt.size());
  ASSERT_NE(newDbf, oldDbf);

  // What was on disk when the run stopped, and which files the open should
  // leave. T.DB$ renamed T.MC$ is the commit point.
  struct Case {
    const char *what;
    const std::string *dbf, *fpt, *dbfTemp, *fptTemp, *committed;
    bool finished;
  } cases[] = {
      {"new files written, not committed", &oldDbf, &oldFpt, &newDbf, &newFpt,
       nullptr, false},
      {"new files half written", &oldDbf, &oldFpt, &oldFpt, &oldDbf, nullptr,
       false},
      {"only the new memo file", &oldDbf, &oldFpt, nullptr, &newFpt, nullptr,
       false},
      {"committed, nothing replaced", &oldDbf, &oldFpt, nullptr, &newFpt,
       &newDbf, true},
      {"committed, memo file replaced", &oldDbf, &newFpt, nullptr, nullptr,
       &newDbf, true},
      {"both replaced", &newDbf, &newFpt, nullptr, nullptr, nullptr, true},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), *c.dbf));
    ASSERT_TRUE(WriteFileBytes(Path("T.FPT"), *c.fpt));
    if (c.dbfTemp) {
      ASSERT_TRUE(WriteFileBytes(Path("T.DB$"), *c.dbfTemp));
    }
    if (c.fptTemp) {
      ASSERT_TRUE(WriteFileBytes(Path("T.FP$"), *c.fptTemp));
    }
    if (c.committed) {
      ASSERT_TRUE(WriteFileBytes(Path("T.MC$"), *c.committed));
    }
    EXPECT_EQ(Contents(&code, Path("t")), contents) << c.what;
    EXPECT_FALSE(Os_Exists(Path("T.MC$"))) << c.what;
    EXPECT_FALSE(Os_Exists(Path("T.DB$"))) << c.what;
    EXPECT_FALSE(Os_Exists(Path("T.FP$"))) << c.what;
    EXPECT_TRUE(ReadFileBytes(Path("T.FPT")) == (c.finished ? newFpt : oldFpt))
        << c.what;
    EXPECT_TRUE(ReadFileBytes(Path("T.DBF")) == (c.finished ? newDbf : oldDbf))
        << c.what;
  }
}

namespace {
// Fails every write, truncate and sync from the n-th one on, as a disk that
// fills up would.
int g_allowed = 0;
int g_seen = 0;
// The first call that failed: a flush, or the emptying of the rollback
// journal (the durability point's last steps, after every byte was written).
bool g_failedFlushing = false;
bool DiskFillsUp(const char *operation, const std::string &path) {
  ++g_seen;
  if (g_seen == g_allowed + 1) {
    g_failedFlushing =
        std::string(operation) == "sync" ||
        (path.size() > 4 && path.compare(path.size() - 4, 4, ".JR$") == 0);
  }
  return g_seen <= g_allowed;
}
}  // namespace

class FullDisk : public EngineTest,
                 public ::testing::WithParamInterface<bool> {};

// A failing write leaves the table as it was (the operation reports the
// error), or, when only the index could not follow, the table changed and
// e4index reported: the index is rebuilt from the table at the next open.
// A flush that fails after everything was written reports the error too;
// the system holds the bytes, so the table may then show the change (it is
// simply not known to be on the disk), but never half of it.
TEST_P(FullDisk, FailsCleanly) {
  bool tagged = GetParam();
  struct Case {
    const char *what;
    int (*run)(DATA4 *);
  } cases[] = {
      {"append",
       [](DATA4 *d) {
         d4appendBlank(d);
         f4assign(d4field(d, "NAME"), "added");
         f4memoAssign(d4field(d, "NOTES"), std::string(3000, 'a').c_str());
         return d4flush(d);
       }},
      {"edit fields and grow the memo",
       [](DATA4 *d) {
         d4go(d, 3);
         f4assign(d4field(d, "NAME"), "edited");
         f4assignInt(d4field(d, "COUNT"), 999);
         f4memoAssign(d4field(d, "NOTES"), std::string(3000, 'e').c_str());
         return d4flush(d);
       }},
      {"edit a field",
       [](DATA4 *d) {
         d4go(d, 5);
         f4assign(d4field(d, "NAME"), "edited");
         return d4top(d);
       }},
      {"edit a memo in place",
       [](DATA4 *d) {
         d4go(d, 4);
         f4memoAssign(d4field(d, "NOTES"), "shorter");
         return d4top(d);
       }},
      {"delete",
       [](DATA4 *d) {
         d4go(d, 2);
         d4delete(d);
         return d4flush(d);
       }},
      {"pack", [](DATA4 *d) { return d4pack(d); }},
      {"memo compress", [](DATA4 *d) { return d4memoCompress(d); }},
  };
  MakeTable(&code, Path("base"), tagged);
  for (const Case &c : cases) {
    // How many writes the operation makes when the disk has room.
    Copy(Path("BASE.DBF"), Path("T.DBF"));
    Copy(Path("BASE.FPT"), Path("T.FPT"));
    if (tagged) Copy(Path("BASE.CDX"), Path("T.CDX"));
    std::vector<std::string> before = Contents(&code, Path("t"));
    DATA4 *data = d4open(&code, Path("t").c_str());
    ASSERT_NE(data, nullptr);
    g_allowed = 1 << 30;
    g_seen = 0;
    Os_SetFaultHook(DiskFillsUp);
    ASSERT_EQ(c.run(data), 0) << c.what;
    int total = g_seen;
    Os_SetFaultHook(nullptr);
    d4close(data);
    std::vector<std::string> after = Contents(&code, Path("t"));
    if (std::string(c.what) != "memo compress") {
      ASSERT_NE(after, before) << c.what;
    }
    ASSERT_GT(total, 0) << c.what;

    for (int allowed = 0; allowed < total; ++allowed) {
      Copy(Path("BASE.DBF"), Path("T.DBF"));
      Copy(Path("BASE.FPT"), Path("T.FPT"));
      if (tagged) Copy(Path("BASE.CDX"), Path("T.CDX"));
      data = d4open(&code, Path("t").c_str());
      ASSERT_NE(data, nullptr);
      g_allowed = allowed;
      g_seen = 0;
      g_failedFlushing = false;
      Os_SetFaultHook(DiskFillsUp);
      int rc = c.run(data);
      d4close(data);
      Os_SetFaultHook(nullptr);
      std::vector<std::string> now = Contents(&code, Path("t"));
      EXPECT_TRUE((rc < 0 && now == before) ||
                  (rc < 0 && g_failedFlushing && now == after) ||
                  (rc == 0 && now == after) || (rc == e4index && now == after))
          << c.what << ", " << allowed << " writes allowed, rc " << rc;
      EXPECT_FALSE(Os_Exists(Path("T.PK$")));
      EXPECT_FALSE(Os_Exists(Path("T.MC$")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, FullDisk, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) {
                           return p.param ? "Tagged" : "Plain";
                         });
