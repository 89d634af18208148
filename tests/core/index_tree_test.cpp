// The B-tree under random changes, checked against a model and by the
// structural checker; page reuse; record number widths.
#include "storage/cdx_check.h"
#include "storage/osfile.h"
#include "tests/core/index_fixture.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

namespace {

struct IndexCloser {
  void operator()(IndexFile *index) const { Index_Close(index); }
};
using IndexPtr = std::unique_ptr<IndexFile, IndexCloser>;

const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {"DOWN", "UPPER(KEYWORD)", nullptr, 0, 1},
                          {nullptr, nullptr, nullptr, 0, 0}};

std::string RandomKeyword(std::mt19937 *rng, unsigned maxLength) {
  // A small alphabet, so that keys share prefixes and repeat.
  static const char kAlphabet[] = "abcdeABCDE xyz";
  std::uniform_int_distribution<unsigned> len(0, maxLength);
  std::uniform_int_distribution<unsigned> ch(0, sizeof kAlphabet - 2);
  std::string s(len(*rng), ' ');
  for (char &c : s) c = kAlphabet[ch(*rng)];
  return s;
}

class IndexTree : public ::testing::Test {
 protected:
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 50}}}};
  std::string Path() const { return dir.file("T.CDX"); }

  IndexPtr Create() {
    return IndexPtr(Index_Create(Path(), table.layout, kTags, table.Count(),
                                 table.Reader()));
  }
  IndexPtr Reopen(IndexOpenOutcome *outcome) {
    return IndexPtr(Index_Open(Path(), table.layout, table.Count(),
                               table.Reader(), outcome));
  }
  // The order the model expects for the ascending filtered tag.
  std::vector<long> Expected() const {
    std::set<std::pair<std::string, long>> model;
    for (long r = 1; r <= table.Count(); ++r) {
      const unsigned char *rec = table.At(r);
      if (rec[0] == '*') continue;
      model.emplace(std::string(reinterpret_cast<const char *>(rec + 1), 50),
                    r);
    }
    std::vector<long> out;
    for (const auto &e : model) out.push_back(e.second);
    return out;
  }
  std::vector<long> ExpectedDown() const {
    std::set<std::pair<std::string, long>> model;
    for (long r = 1; r <= table.Count(); ++r) {
      std::string k(reinterpret_cast<const char *>(table.At(r) + 1), 50);
      for (char &c : k) c = static_cast<char>(std::toupper(c));
      model.emplace(k, r);
    }
    std::vector<long> out;
    for (auto it = model.rbegin(); it != model.rend(); ++it)
      out.push_back(it->second);
    return out;
  }
  void ExpectConsistent(IndexFile *index, const char *when) {
    TAG4 *tag = Index_FindTag(index, "KEYWORD_TAG");
    TAG4 *down = Index_FindTag(index, "DOWN");
    std::vector<long> want = Expected();
    EXPECT_EQ(want, Tag_Walk(tag, table)) << when;
    std::vector<long> back(want.rbegin(), want.rend());
    EXPECT_EQ(back, Tag_Walk(tag, table, false)) << when;
    EXPECT_EQ(ExpectedDown(), Tag_Walk(down, table)) << when;
    EXPECT_EQ("", CdxCheck_Index(index)) << when;
  }
  void Write(IndexFile *index, long r, const std::vector<unsigned char> &img) {
    std::vector<unsigned char> old = table.records[static_cast<size_t>(r - 1)];
    table.records[static_cast<size_t>(r - 1)] = img;
    ASSERT_EQ(0, Index_RecordWritten(index, r, old.data(), img.data()));
  }

  // Random appends, rewrites and deletions, checked against the model;
  // cacheLimit bounds the decoded nodes kept (a small one makes every
  // operation read its nodes back from the file).
  void RandomChanges(size_t cacheLimit);
};

TEST_F(IndexTree, RandomChangesMatchTheModel) {
  RandomChanges(CdxFile().cacheLimit);
}

// With the node cache trimmed after every change, nodes come back from the
// file and from the pages read ahead around them: a page written since must
// never be taken from an older read.
TEST_F(IndexTree, NodesReadBackAfterChangesMatchTheModel) { RandomChanges(1); }

void IndexTree::RandomChanges(size_t cacheLimit) {
  std::mt19937 rng(20261222);
  for (int i = 0; i < 300; ++i)
    table.Append(table.Make(RandomKeyword(&rng, 40)));
  IndexPtr index = Create();
  ASSERT_TRUE(index);
  Index_FileOf(index.get())->cacheLimit = cacheLimit;
  ExpectConsistent(index.get(), "after create");
  std::uniform_int_distribution<int> op(0, 9);
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 700; ++i) {
      int o = op(rng);
      std::uniform_int_distribution<long> pick(1, table.Count());
      if (o < 4) {
        long r = table.Append(table.Make(RandomKeyword(&rng, 40)));
        ASSERT_EQ(0, Index_RecordAppended(index.get(), r, table.At(r)));
      } else if (o < 7) {
        long r = pick(rng);
        Write(index.get(), r, table.Make(RandomKeyword(&rng, 40)));
      } else {
        long r = pick(rng);
        std::vector<unsigned char> img = table.records[size_t(r - 1)];
        img[0] = img[0] == '*' ? ' ' : '*';
        Write(index.get(), r, img);
      }
    }
    ExpectConsistent(index.get(), "after changes");
  }
  CdxTreeStats stats;
  EXPECT_EQ("", CdxCheck_Tree(
                    Index_TagTree(Index_FindTag(index.get(), "KEYWORD_TAG")),
                    &stats, nullptr));
  EXPECT_GE(stats.depth, 3u) << "the test should reach interior levels";
  index.reset();
  IndexOpenOutcome outcome = INDEX_FAILED;
  index = Reopen(&outcome);
  ASSERT_TRUE(index);
  Index_FileOf(index.get())->cacheLimit = cacheLimit;
  EXPECT_EQ(INDEX_OPENED, outcome);
  ExpectConsistent(index.get(), "after reopen");
}

// A flush writes runs of neighbouring changed pages together: every
// changed node must land on its own page, encoded as it stands, whether it
// starts a run, ends one or stands alone.
TEST_F(IndexTree, FlushPutsEveryChangedNodeOnItsPage) {
  std::mt19937 rng(5150);
  for (int i = 0; i < 2000; ++i)
    table.Append(table.Make(RandomKeyword(&rng, 40)));
  IndexPtr index = Create();
  ASSERT_TRUE(index);
  CdxFile *file = Index_FileOf(index.get());
  ASSERT_TRUE(Cdx_Flush(file));
  std::uniform_int_distribution<int> op(0, 2);
  for (int i = 0; i < 120; ++i) {
    std::uniform_int_distribution<long> pick(1, table.Count());
    if (op(rng) == 0) {
      long r = table.Append(table.Make(RandomKeyword(&rng, 40)));
      ASSERT_EQ(0, Index_RecordAppended(index.get(), r, table.At(r)));
    } else {
      Write(index.get(), pick(rng), table.Make(RandomKeyword(&rng, 40)));
    }
  }
  std::vector<uint32_t> changed;
  for (uint32_t offset : file->dirtyNodes) {
    auto it = file->nodes.find(offset);
    if (it != file->nodes.end() && it->second->dirty) changed.push_back(offset);
  }
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  size_t neighbours = 0, gaps = 0;
  for (size_t i = 1; i < changed.size(); ++i)
    ++(changed[i] == changed[i - 1] + CDX_PAGE ? neighbours : gaps);
  ASSERT_GT(neighbours, 0u) << "the changes should make runs";
  ASSERT_GT(gaps, 0u) << "and pages between them left alone";
  ASSERT_TRUE(Cdx_Flush(file));
  std::string bytes = ReadFileBytes(Path());
  for (uint32_t offset : changed) {
    auto it = file->nodes.find(offset);
    ASSERT_NE(it, file->nodes.end()) << offset;
    const CdxNode &node = *it->second;
    EXPECT_FALSE(node.dirty) << offset;
    CdxKeyShape shape;
    shape.length = node.keyLength;
    shape.character = node.character;
    unsigned char page[CDX_PAGE];
    CdxNode_Encode(node, shape, page);
    ASSERT_LE(uint64_t(offset) + CDX_PAGE, bytes.size()) << offset;
    EXPECT_EQ(0, std::memcmp(page, bytes.data() + offset, CDX_PAGE))
        << "page at " << offset;
  }
  ExpectConsistent(index.get(), "after the flush");
}

TEST_F(IndexTree, RemovingEverythingFreesPagesForReuse) {
  std::mt19937 rng(7);
  IndexPtr index = Create();
  ASSERT_TRUE(index);
  std::vector<std::vector<unsigned char>> images;
  for (int i = 0; i < 2000; ++i) {
    images.push_back(table.Make(RandomKeyword(&rng, 50)));
    long r = table.Append(images.back());
    ASSERT_EQ(0, Index_RecordAppended(index.get(), r, table.At(r)));
  }
  ExpectConsistent(index.get(), "filled");
  uint64_t full = ReadFileBytes(Path()).size();
  for (int pass = 0; pass < 2; ++pass) {
    // Delete every record in a shuffled order: nodes empty and join.
    std::vector<long> order(static_cast<size_t>(table.Count()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = long(i + 1);
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i = 0; i < order.size(); ++i) {
      std::vector<unsigned char> img = table.records[size_t(order[i] - 1)];
      img[0] = '*';
      Write(index.get(), order[i], img);
      if (i == order.size() / 2) ExpectConsistent(index.get(), "half gone");
    }
    ExpectConsistent(index.get(), "all deleted");
    EXPECT_TRUE(
        Tag_Walk(Index_FindTag(index.get(), "KEYWORD_TAG"), table).empty());
    // Recall them all: the freed pages come back into use.
    for (long r = 1; r <= table.Count(); ++r) {
      std::vector<unsigned char> img = table.records[size_t(r - 1)];
      img[0] = ' ';
      Write(index.get(), r, img);
    }
    ExpectConsistent(index.get(), "recalled");
    EXPECT_LE(ReadFileBytes(Path()).size(), full + 8 * CDX_PAGE)
        << "pass " << pass;
  }
}

TEST_F(IndexTree, RecordNumbersPastTheNarrowWidthWidenTheLeaves) {
  IndexPtr index = Create();
  ASSERT_TRUE(index);
  // 5000 records with a handful of keys: 4095 is the most a three-byte
  // entry holds for key length 50.
  for (int i = 0; i < 5000; ++i) {
    long r = table.Append(table.Make(std::string(1, char('a' + i % 7))));
    ASSERT_EQ(0, Index_RecordAppended(index.get(), r, table.At(r)));
  }
  ExpectConsistent(index.get(), "appended");
  long r = 0;
  ASSERT_EQ(0, Tag_Seek(Index_FindTag(index.get(), "KEYWORD_TAG"), "g", &r));
  EXPECT_EQ(7, r);
  index.reset();
  std::string bytes = ReadFileBytes(Path());
  bool wide = false, narrow = false;
  for (size_t at = 1024; at + 512 <= bytes.size(); at += 512) {
    if ((bytes[at] & 2) == 0 || bytes[at + 23] == 0) continue;  // not a leaf
    if (bytes[at + 20] == 12 && bytes[at + 23] == 3) narrow = true;
    if (bytes[at + 20] == 20 && bytes[at + 23] == 4) wide = true;
  }
  EXPECT_TRUE(narrow);
  EXPECT_TRUE(wide);
  IndexOpenOutcome outcome;
  index = Reopen(&outcome);
  ASSERT_TRUE(index);
  ExpectConsistent(index.get(), "reopened");
}

TEST_F(IndexTree, BulkBuildMatchesIncrementalOrder) {
  std::mt19937 rng(99);
  for (int i = 0; i < 3000; ++i)
    table.Append(table.Make(RandomKeyword(&rng, 50)));
  IndexPtr index = Create();
  ASSERT_TRUE(index);
  ExpectConsistent(index.get(), "bulk");
  table.records[10][0] = '*';
  ASSERT_EQ(0, Index_Rebuild(index.get(), table.Count(), table.Reader()));
  ExpectConsistent(index.get(), "rebuilt");
}

// The bulk build (create and rebuild) fills each leaf as far as it goes; the
// leaf where the record numbers pass 4095 must be cut for the wider entries
// there. Keys ascend with the record number, and a run of deleted records
// at the front shifts where in its leaf record 4096 falls, through every
// place from the first entry to the last.
TEST_F(IndexTree, BulkBuildsWidenTheLeafWhereRecordNumbersPass4095) {
  char key[16];
  for (long r = 1; r <= 4300; ++r) {
    std::snprintf(key, sizeof key, "k%07ld", r);
    table.Append(table.Make(key));
  }
  for (int shift = 0; shift < 120; ++shift) {
    SCOPED_TRACE(shift);
    if (shift > 0) table.records[size_t(shift - 1)][0] = '*';
    IndexPtr index = Create();
    ASSERT_TRUE(index);
    ASSERT_EQ("", CdxCheck_Index(index.get()));
    TAG4 *tag = Index_FindTag(index.get(), "KEYWORD_TAG");
    ASSERT_EQ(Expected(), Tag_Walk(tag, table));
    // The rebuild over the same records, one more of them deleted.
    table.records[4200][0] = '*';
    ASSERT_EQ(0, Index_Rebuild(index.get(), table.Count(), table.Reader()));
    table.records[4200][0] = ' ';
    ASSERT_EQ("", CdxCheck_Index(index.get()));
    tag = Index_FindTag(index.get(), "KEYWORD_TAG");
    std::vector<long> want = Expected();
    want.erase(std::find(want.begin(), want.end(), 4201L));
    ASSERT_EQ(want, Tag_Walk(tag, table));
  }
}

}  // namespace

namespace {

// The same random changes for other key lengths: 100 (the longest) leaves
// room for four entries per interior node, 4 packs many keys in a leaf.
class IndexTreeKeyLength : public ::testing::TestWithParam<unsigned> {};

TEST_P(IndexTreeKeyLength, RandomChangesKeepTheTreeSound) {
  const unsigned length = GetParam();
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', length}}}};
  const TAG4INFO tags[] = {{"T", "KEYWORD", ".NOT. DELETED()", 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  IndexPtr index(
      Index_Create(dir.file("K.CDX"), table.layout, tags, 0, table.Reader()));
  ASSERT_TRUE(index);
  TAG4 *tag = Index_FindTag(index.get(), "T");
  std::mt19937 rng(length);
  std::uniform_int_distribution<int> op(0, 9);
  std::set<std::pair<std::string, long>> model;
  auto keyOf = [&](long r) {
    return std::string(reinterpret_cast<const char *>(table.At(r)) + 1, length);
  };
  for (int i = 0; i < 2500; ++i) {
    int o = op(rng);
    if (o < 5 || table.Count() == 0) {
      long r = table.Append(table.Make(RandomKeyword(&rng, length)));
      ASSERT_EQ(0, Index_RecordAppended(index.get(), r, table.At(r)));
      model.emplace(keyOf(r), r);
      continue;
    }
    std::uniform_int_distribution<long> pick(1, table.Count());
    long r = pick(rng);
    std::vector<unsigned char> old = table.records[size_t(r - 1)];
    std::vector<unsigned char> img =
        o < 7 ? table.Make(RandomKeyword(&rng, length)) : old;
    if (o >= 7) img[0] = img[0] == '*' ? ' ' : '*';
    if (old[0] != '*') model.erase({keyOf(r), r});
    table.records[size_t(r - 1)] = img;
    if (img[0] != '*') model.emplace(keyOf(r), r);
    ASSERT_EQ(0, Index_RecordWritten(index.get(), r, old.data(), img.data()));
    if (i % 500 == 0) {
      ASSERT_EQ("", CdxCheck_Index(index.get())) << i;
    }
  }
  std::vector<long> want;
  for (const auto &e : model) want.push_back(e.second);
  EXPECT_EQ(want, Tag_Walk(tag, table));
  CdxTreeStats stats;
  EXPECT_EQ("", CdxCheck_Tree(Index_TagTree(tag), &stats, nullptr));
  EXPECT_EQ(want.size(), stats.entries);
  // Balanced: about log2 of the leaf count at worst.
  EXPECT_LE(stats.depth, 2 + static_cast<unsigned>(std::log2(stats.leaves)))
      << stats.leaves << " leaves";
  EXPECT_EQ("", CdxCheck_Index(index.get()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, IndexTreeKeyLength,
                         ::testing::Values(4u, 100u));

}  // namespace
