// The durability point's cost and its failures: a bulk load flushes once,
// at its end, whatever its size; a close that cannot make the table durable
// leaves the index to be rebuilt at the next open instead of trusted.
#include "storage/engine_internal.h"
#include "tests/core/engine_fixture.h"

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
}  // namespace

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
