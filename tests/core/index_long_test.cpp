// Long form (QV_LONG_TESTS=1): a million keys appended, a third of them
// deleted and some recalled, checked structurally and against a model, and
// the same after a reopen. Skipped unless asked for, or when the disk has
// too little room; the temporary folder goes with the test.
#include "storage/cdx_check.h"
#include "tests/core/index_fixture.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// Grows an index one key at a time to a million entries, changes the deletion flags of random
// records, and compares the result with a sorted list built from the table. The checks run twice,
// first on the index as it was built and then on the same file reopened. Without the environment
// variable or enough disk space the test skips itself before it creates any records.
struct IndexCloser {
  void operator()(IndexFile *index) const { Index_Close(index); }
};
using IndexPtr = std::unique_ptr<IndexFile, IndexCloser>;

TEST(IndexLong, AMillionKeys) {
  const char *wanted = std::getenv("QV_LONG_TESTS");
  if (!wanted || std::string(wanted) != "1")
    GTEST_SKIP() << "set QV_LONG_TESTS=1 to run";
  TempDir dir;
  std::error_code ec;
  auto space = std::filesystem::space(dir.path(), ec);
  // 512u << 20 is 536,870,912 bytes. With the error code given, a failed query skips the test and
  // does not throw.
  if (ec || space.available < (512u << 20))
    GTEST_SKIP() << "less than 512 MB free";
  const long n = 1000000;
  MemTable table{{{"KEYWORD", {'C', 50}}}};
  table.records.reserve(n);
  const TAG4INFO tags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  IndexPtr index(
      Index_Create(dir.file("BIG.CDX"), table.layout, tags, 0, table.Reader()));
  ASSERT_TRUE(index);
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> letter('a', 'z');
  for (long r = 1; r <= n; ++r) {
    // Keys are 4 to 15 letters long: record 11 gets 15, record 12 gets 4.
    std::string k(static_cast<size_t>(4 + r % 12), ' ');
    for (char &c : k) c = static_cast<char>(letter(rng));
    table.Append(table.Make(k));
    ASSERT_EQ(0, Index_RecordAppended(index.get(), r, table.At(r)));
  }
  std::uniform_int_distribution<long> pick(1, n);
  for (int i = 0; i < n / 3; ++i) {
    long r = pick(rng);
    std::vector<unsigned char> old = table.records[size_t(r - 1)];
    // Every fourth pick clears the flag and the others set it. Picks can repeat, so some writes
    // change nothing.
    table.records[size_t(r - 1)][0] = i % 4 == 0 ? ' ' : '*';
    ASSERT_EQ(0, Index_RecordWritten(index.get(), r, old.data(), table.At(r)));
  }
  std::vector<std::pair<std::string, long>> model;
  for (long r = 1; r <= n; ++r) {
    if (table.At(r)[0] != '*')
      model.emplace_back(
          std::string(reinterpret_cast<const char *>(table.At(r)) + 1, 50), r);
  }
  std::sort(model.begin(), model.end());
  std::vector<long> want;
  for (const auto &e : model) want.push_back(e.second);
  for (int pass = 0; pass < 2; ++pass) {
    // Looked up in each pass, since the tag of the first pass went with the closed index.
    TAG4 *tag = Index_FindTag(index.get(), "KEYWORD_TAG");
    EXPECT_EQ("", CdxCheck_Index(index.get()));
    CdxTreeStats stats;
    EXPECT_EQ("", CdxCheck_Tree(Index_TagTree(tag), &stats, nullptr));
    EXPECT_EQ(want.size(), stats.entries);
    EXPECT_GE(stats.depth, 5u);
    EXPECT_EQ(want, Tag_Walk(tag, table));
    for (int i = 0; i < 1000; ++i) {
      const auto &e = model[static_cast<size_t>(pick(rng)) % model.size()];
      std::string prefix = e.first.substr(0, 3);
      // Record numbers start at 1, so the prefix paired with 0 sorts before every entry that
      // begins with it, and lower_bound lands on the first of them.
      auto first = std::lower_bound(model.begin(), model.end(),
                                    std::make_pair(prefix, 0L));
      long r = 0;
      ASSERT_EQ(0, Tag_Seek(tag, prefix.c_str(), &r));
      EXPECT_EQ(first->second, r);
    }
    index.reset();
    IndexOpenOutcome outcome;
    index.reset(Index_Open(dir.file("BIG.CDX"), table.layout, table.Count(),
                           table.Reader(), &outcome));
    ASSERT_TRUE(index);
    EXPECT_EQ(INDEX_OPENED, outcome);
  }
}

}  // namespace
