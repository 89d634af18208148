// Leaf pages read and changed in place: every in-place change must leave
// the page exactly as encoding its entries afresh would, a search must find
// the place a plain search over the entries finds, walks must rebuild each
// key byte for byte (across leaves, after shorter and longer neighbours),
// and a leaf filled to its limit must read back and refuse one more entry.
#include "storage/byte_order.h"
#include "storage/cdx_check.h"
#include "storage/cdx_key.h"
#include "storage/cdx_leaf.h"
#include "storage/cdx_node.h"
#include "tests/core/index_fixture.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<std::string, uint32_t>;
using Page = std::vector<unsigned char>;

CdxKeyShape Shape(unsigned length, bool character = true) {
  CdxKeyShape shape;
  shape.length = length;
  shape.character = character;
  return shape;
}

CdxEntries ListOf(const std::vector<Entry> &entries) {
  CdxEntries list;
  for (const Entry &e : entries) {
    list.keys += e.first;
    list.recNos.push_back(e.second);
  }
  return list;
}

Page LeafOf(const std::vector<Entry> &entries, const CdxKeyShape &shape) {
  Page page(CDX_PAGE);
  CdxPage_Encode(ListOf(entries), 0, entries.size(), shape,
                 CDX_ATTR_ROOT | CDX_ATTR_LEAF, CDX_NONE, CDX_NONE,
                 page.data());
  return page;
}

bool Fits(const std::vector<Entry> &entries, const CdxKeyShape &shape) {
  return CdxLeaf_Bytes(ListOf(entries), shape, 0, entries.size()) <=
         CDX_LEAF_SPACE;
}

// The bytes an entry takes in a leaf holding these entries.
unsigned WidthOf(const std::vector<Entry> &entries, const CdxKeyShape &shape) {
  uint32_t most = 0;
  for (const Entry &e : entries) most = std::max(most, e.second);
  return CdxLeaf_Widths(shape.length, most).bytes;
}

unsigned Common(const std::string &a, const std::string &b) {
  unsigned n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

std::string Pad(const std::string &text, unsigned length, char fill = ' ') {
  std::string key = text.substr(0, length);
  key.resize(length, fill);
  return key;
}

// Sets of sorted, distinct entries with the runs the format compresses.
struct LeafCase {
  const char *what;
  CdxKeyShape shape;
  std::vector<Entry> entries;
};

std::vector<LeafCase> LeafCases() {
  std::vector<LeafCase> cases;
  {
    // Shared runs of every length, keys that are all blanks or use every
    // byte, embedded blanks, equal keys told apart by record number (their
    // run is cut where the trailing blanks begin).
    const unsigned k = 10;
    LeafCase c{"character keys of 10", Shape(k), {}};
    const char *texts[] = {
        "",           "",           "a",   "a b", "ab", "abc",  "abcdefghi",
        "abcdefghij", "abcdefghiz", "abd", "b",   "b",  "b  x", "bz"};
    uint32_t rec = 1;
    for (const char *t : texts) c.entries.emplace_back(Pad(t, k), rec++);
    std::sort(c.entries.begin(), c.entries.end());
    cases.push_back(c);
  }
  {
    // Longer keys from a small alphabet: long shared runs, and a longer key
    // followed by a shorter one.
    const unsigned k = 50;
    LeafCase c{"character keys of 50", Shape(k), {}};
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> len(0, 20), ch(0, 3);
    while (c.entries.size() < 24) {
      std::string s(static_cast<size_t>(len(rng)), ' ');
      for (char &x : s) x = "aab "[ch(rng)];
      c.entries.emplace_back(Pad("prefix" + s, k),
                             static_cast<uint32_t>(c.entries.size() + 1));
    }
    std::sort(c.entries.begin(), c.entries.end());
    c.entries.erase(std::unique(c.entries.begin(), c.entries.end(),
                                [](const Entry &a, const Entry &b) {
                                  return a.first == b.first;
                                }),
                    c.entries.end());
    cases.push_back(c);
  }
  {
    // Numeric keys end in zero bytes, which are never cut off.
    LeafCase c{"numeric keys", Shape(CDX_NUMERIC_KEY_LENGTH, false), {}};
    const double values[] = {-1e9, -2.5, -0.0, 0.5, 1, 2, 2.5, 1024, 1e9};
    uint32_t rec = 1;
    for (double v : values) c.entries.emplace_back(CdxKey_FromNumber(v), rec++);
    std::sort(c.entries.begin(), c.entries.end());
    cases.push_back(c);
  }
  {
    // Record numbers on both sides of the widest the narrow entries hold
    // (key length 50 keeps 12 bits of record number in three bytes).
    LeafCase c{"record numbers about 4095", Shape(50), {}};
    for (uint32_t r : {1u, 17u, 4094u, 4095u, 4096u})
      c.entries.emplace_back(Pad("k" + std::to_string(r), 50), r);
    std::sort(c.entries.begin(), c.entries.end());
    cases.push_back(c);
  }
  return cases;
}

TEST(IndexLeafPage, InsertsInPlaceGiveWhatEncodingGives) {
  for (const LeafCase &c : LeafCases()) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Fits(c.entries, c.shape));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      std::vector<Entry> without = c.entries;
      without.erase(without.begin() + static_cast<long>(i));
      Page page = LeafOf(without, c.shape);
      ASSERT_TRUE(CdxPage_Check(page.data(), c.shape));
      const Entry &e = c.entries[i];
      CdxLeafPlace place;
      CdxLeaf_Find(page.data(), c.shape, e.first.data(), e.second, &place);
      ASSERT_EQ(i, place.index);
      ASSERT_FALSE(place.equal);
      if (WidthOf(without, c.shape) != WidthOf(c.entries, c.shape)) {
        // Wider entries rewrite the whole page: left to a reshape.
        const Page before = page;
        EXPECT_FALSE(CdxLeaf_Insert(page.data(), c.shape, place, e.first.data(),
                                    e.second));
        EXPECT_EQ(before, page);
        continue;
      }
      ASSERT_TRUE(CdxLeaf_Insert(page.data(), c.shape, place, e.first.data(),
                                 e.second));
      EXPECT_EQ(LeafOf(c.entries, c.shape), page);
    }
  }
}

TEST(IndexLeafPage, RemovalsInPlaceGiveWhatEncodingGives) {
  for (const LeafCase &c : LeafCases()) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      std::vector<Entry> without = c.entries;
      without.erase(without.begin() + static_cast<long>(i));
      Page page = LeafOf(c.entries, c.shape);
      const Entry &e = c.entries[i];
      CdxLeafPlace place;
      CdxLeaf_Find(page.data(), c.shape, e.first.data(), e.second, &place);
      ASSERT_EQ(i, place.index);
      ASSERT_TRUE(place.equal);
      if (WidthOf(without, c.shape) != WidthOf(c.entries, c.shape)) {
        // Narrower entries rewrite the whole page: left to a reshape.
        const Page before = page;
        EXPECT_FALSE(
            CdxLeaf_Remove(page.data(), c.shape, place, e.first.data()));
        EXPECT_EQ(before, page);
        continue;
      }
      ASSERT_TRUE(CdxLeaf_Remove(page.data(), c.shape, place, e.first.data()));
      EXPECT_EQ(LeafOf(without, c.shape), page);
    }
  }
}

// What a plain search over the entries finds, for keys in, between, before
// and after them.
TEST(IndexLeafPage, FindAgreesWithAPlainSearch) {
  for (const LeafCase &c : LeafCases()) {
    SCOPED_TRACE(c.what);
    const unsigned k = c.shape.length;
    Page page = LeafOf(c.entries, c.shape);
    std::vector<Entry> probes = {{std::string(k, '\0'), 0},
                                 {std::string(k, '\xFF'), 0xFFFFFFFFu}};
    for (const Entry &e : c.entries) {
      probes.push_back(e);
      probes.emplace_back(e.first, e.second + 1);
      probes.emplace_back(e.first, e.second - 1);
      for (size_t cut = 0; cut <= k; cut += 3) {
        probes.emplace_back(Pad(e.first.substr(0, cut), k, '\0'), 0);
        probes.emplace_back(Pad(e.first.substr(0, cut), k, '\xFF'), 0);
      }
    }
    for (const Entry &probe : probes) {
      const size_t want = static_cast<size_t>(
          std::lower_bound(c.entries.begin(), c.entries.end(), probe,
                           [](const Entry &a, const Entry &b) {
                             int m = std::memcmp(a.first.data(), b.first.data(),
                                                 a.first.size());
                             return m != 0 ? m < 0 : a.second < b.second;
                           }) -
          c.entries.begin());
      CdxLeafPlace place;
      CdxLeaf_Find(page.data(), c.shape, probe.first.data(), probe.second,
                   &place);
      ASSERT_EQ(want, place.index);
      ASSERT_EQ(c.entries.size(), place.count);
      EXPECT_EQ(want < c.entries.size() && c.entries[want] == probe,
                place.equal);
      EXPECT_EQ(want > 0 ? Common(c.entries[want - 1].first, probe.first) : 0,
                place.matchPrev);
      if (want < c.entries.size()) {
        EXPECT_EQ(Common(c.entries[want].first, probe.first), place.matchNext);
        char key[CDX_KEY_BUFFER];
        CdxLeaf_KeyAt(page.data(), c.shape, place, probe.first.data(), key);
        EXPECT_EQ(c.entries[want].first, std::string(key, k));
      }
    }
  }
}

// The most entries a leaf holds: keys of nothing but blanks store no byte,
// so the packed entries alone fill the page up to its last bytes.
TEST(IndexLeafPage, ALeafFullOfEntriesReadsBackAndTakesNoMore) {
  const CdxKeyShape shape = Shape(10);
  const unsigned width = CdxLeaf_Widths(10, 1000).bytes;
  const size_t most = CDX_LEAF_SPACE / width;
  std::vector<Entry> entries;
  for (size_t i = 0; i < most; ++i)
    entries.emplace_back(std::string(10, ' '), static_cast<uint32_t>(i + 1));
  ASSERT_TRUE(Fits(entries, shape));
  Page page = LeafOf(entries, shape);
  ASSERT_TRUE(CdxPage_Check(page.data(), shape));
  EXPECT_LT(CDX_PAGE - (CDX_LEAF_ENTRIES + most * width), 8u)
      << "the last entries should end within eight bytes of the page's end";
  CdxLeafReader reader;
  CdxLeafReader_Start(&reader, page.data(), shape);
  size_t read = 0;
  while (CdxLeafReader_Step(&reader)) {
    EXPECT_EQ(entries[read].second, reader.entry.recNo);
    EXPECT_EQ(entries[read].first, std::string(reader.key, 10));
    ++read;
  }
  EXPECT_EQ(most, read);
  const Page full = page;
  const std::string blanks(10, ' ');
  CdxLeafPlace place;
  CdxLeaf_Find(page.data(), shape, blanks.data(), 5000, &place);
  EXPECT_EQ(most, place.index);
  EXPECT_FALSE(CdxLeaf_Insert(page.data(), shape, place, blanks.data(), 999));
  EXPECT_EQ(full, page);
  // One entry more than the page has room for is damage, not a read past
  // the page.
  Bytes_PutLE16(page.data() + CDX_NODE_COUNT, static_cast<uint32_t>(most + 1));
  EXPECT_FALSE(CdxPage_Check(page.data(), shape));
}

// Walks through a tag whose neighbouring keys share long runs, each longer
// or shorter than the one before, over many leaves: the key handed out at
// every step is the record's field byte for byte, forward and backward, and
// also when another tag of the file changes between two steps.
TEST(IndexLeafPage, WalksRebuildEveryKeyAcrossLeaves) {
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 50}}, {"OTHER", {'C', 10}}}};
  const TAG4INFO tags[] = {{"KEYWORD", "KEYWORD", nullptr, 0, 0},
                           {"OTHER", "OTHER", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> len(0, 30), ch(0, 2);
  for (int i = 0; i < 1500; ++i) {
    std::string s(static_cast<size_t>(len(rng)), ' ');
    for (char &x : s) x = "ab "[ch(rng)];
    table.Append(table.Make("shared/run/" + s));
  }
  std::unique_ptr<IndexFile, void (*)(IndexFile *)> index(
      Index_Create(dir.file("T.CDX"), table.layout, tags, table.Count(),
                   table.Reader()),
      Index_Close);
  ASSERT_TRUE(index);
  TAG4 *tag = Index_FindTag(index.get(), "KEYWORD");
  CdxTreeStats stats;
  ASSERT_EQ("", CdxCheck_Tree(Index_TagTree(tag), &stats, nullptr));
  ASSERT_GE(stats.leaves, 20u);
  const FieldLayout &keyword = table.layout.fields[0];
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    const bool forward = pass != 1;
    std::vector<std::string> seen;
    long r = 0;
    int rc = forward ? Tag_First(tag, &r) : Tag_Last(tag, &r);
    while (rc == 0 && seen.size() <= table.records.size()) {
      const std::string *key =
          Tag_FieldKey(tag, r, keyword.offset, keyword.length);
      ASSERT_NE(nullptr, key);
      const std::string field(
          reinterpret_cast<const char *>(table.At(r) + keyword.offset),
          keyword.length);
      ASSERT_EQ(field, *key) << "record " << r;
      seen.push_back(*key);
      if (pass == 2) {
        // Only the other tag changes: this one's place is still good, the
        // pages it was read from may have moved.
        std::vector<unsigned char> old = table.records[size_t(r - 1)];
        std::vector<unsigned char> now = old;
        MemTable::Put(&now, table.layout.fields[1],
                      std::to_string(seen.size()));
        table.records[size_t(r - 1)] = now;
        ASSERT_EQ(0,
                  Index_RecordWritten(index.get(), r, old.data(), now.data()));
      }
      rc = Tag_Step(tag, table.At(r), r, forward ? 1 : -1, &r);
    }
    EXPECT_EQ(r4eof, rc);
    ASSERT_EQ(table.records.size(), seen.size());
    if (!forward) std::reverse(seen.begin(), seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  }
  EXPECT_EQ("", CdxCheck_Index(index.get()));
}

// A leaf another writer packed tighter than this engine would (one-byte
// entries: 8 bits of record number, no runs cut): its entries in canonical
// form would not fit a page. When a neighbour splits, only its link
// changes, and only those bytes of it; an entry added to it reshapes it
// into pages that fit. Key length 1, keys 'a' and 'b'.
TEST(IndexLeafPage, ALeafPackedTighterKeepsItsBytesUntilItsEntriesChange) {
  TempDir dir;
  MemTable table{{{"FLAG", {'C', 1}}}};
  const TAG4INFO tags[] = {{"F", "FLAG", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  for (int r = 1; r <= 395; ++r) table.Append(table.Make(r <= 244 ? "b" : "a"));
  const std::string path = dir.file("T.CDX");
  Index_Close(
      Index_Create(path, table.layout, tags, table.Count(), table.Reader()));
  // The tag's root over three leaves; the second and third become one.
  std::string bytes = ReadFileBytes(path);
  auto le32 = [&](size_t at) {
    return Bytes_GetLE32(reinterpret_cast<const unsigned char *>(&bytes[at]));
  };
  auto page = [&](uint32_t at) {
    return reinterpret_cast<unsigned char *>(&bytes[at]);
  };
  const uint32_t root = le32(1536);
  const CdxKeyShape shape = Shape(1);
  ASSERT_FALSE(CdxPage_IsLeaf(page(root)));
  ASSERT_EQ(3u, CdxPage_Count(page(root)));
  const uint32_t first = CdxInterior_Child(page(root), 1, 0);
  const uint32_t tight = CdxInterior_Child(page(root), 1, 1);
  const uint32_t third = CdxInterior_Child(page(root), 1, 2);
  CdxEntries merged;
  CdxPage_Decode(page(tight), shape, &merged);
  CdxPage_Decode(page(third), shape, &merged);
  const size_t n = merged.Count();
  ASSERT_GT(n * CdxLeaf_Widths(1, merged.recNos.back()).bytes,
            size_t(CDX_LEAF_SPACE));
  ASSERT_LE(2 * n, size_t(CDX_LEAF_SPACE));
  unsigned char *t = page(tight);
  std::memset(t, 0, CDX_PAGE);
  Bytes_PutLE16(t + CDX_NODE_ATTRIBUTES, CDX_ATTR_LEAF);
  Bytes_PutLE16(t + CDX_NODE_COUNT, static_cast<uint32_t>(n));
  Bytes_PutLE32(t + CDX_NODE_LEFT, first);
  Bytes_PutLE32(t + CDX_NODE_RIGHT, CDX_NONE);
  Bytes_PutLE16(t + CDX_LEAF_FREE,
                static_cast<uint32_t>(CDX_LEAF_SPACE - 2 * n));
  Bytes_PutLE32(t + CDX_LEAF_REC_MASK, 0xFF);
  t[CDX_LEAF_REC_BITS] = 8;
  t[CDX_LEAF_ENTRY_BYTES] = 1;
  for (size_t i = 0; i < n; ++i) {
    ASSERT_LE(merged.recNos[i], 255u);
    t[CDX_LEAF_ENTRIES + i] = static_cast<unsigned char>(merged.recNos[i]);
    t[CDX_PAGE - 1 - i] = static_cast<unsigned char>(merged.keys[i]);
  }
  ASSERT_TRUE(CdxPage_Check(t, shape));
  unsigned char *r = page(root);
  Bytes_PutLE16(r + CDX_NODE_COUNT, 2);
  unsigned char *entry = r + CDX_INTERIOR_ENTRIES + 9;
  entry[0] = 'b';
  Bytes_PutBE32(entry + 1, merged.recNos.back());
  std::memset(r + CDX_INTERIOR_ENTRIES + 18, 0, 9);
  ASSERT_TRUE(WriteFileBytes(path, bytes));

  auto walk = [&](IndexFile *index) {
    std::vector<std::string> keys;
    TAG4 *tag = Index_FindTag(index, "F");
    for (long rec : Tag_Walk(tag, table))
      keys.emplace_back(reinterpret_cast<const char *>(table.At(rec) + 1), 1);
    return keys;
  };
  auto expected = [&]() {
    std::vector<std::string> keys;
    for (long rec = 1; rec <= table.Count(); ++rec)
      keys.emplace_back(reinterpret_cast<const char *>(table.At(rec) + 1), 1);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  IndexOpenOutcome outcome = INDEX_FAILED;
  IndexFile *index =
      Index_Open(path, table.layout, table.Count(), table.Reader(), &outcome);
  ASSERT_NE(nullptr, index);
  ASSERT_EQ(INDEX_OPENED, outcome);
  EXPECT_EQ(expected(), walk(index));
  // Blank keys go before all: the first leaf splits, and the tight leaf
  // gets the new part as its left neighbour.
  for (int i = 0; i < 20; ++i) {
    long rec = table.Append(table.Make(" "));
    ASSERT_EQ(0, Index_RecordAppended(index, rec, table.At(rec)));
  }
  EXPECT_EQ(expected(), walk(index));
  Index_Close(index);
  const std::string after = ReadFileBytes(path);
  EXPECT_NE(bytes.substr(tight + CDX_NODE_LEFT, 4),
            after.substr(tight + CDX_NODE_LEFT, 4));
  EXPECT_EQ(bytes.substr(tight, CDX_NODE_LEFT),
            after.substr(tight, CDX_NODE_LEFT));
  EXPECT_EQ(bytes.substr(tight + CDX_NODE_RIGHT, CDX_PAGE - CDX_NODE_RIGHT),
            after.substr(tight + CDX_NODE_RIGHT, CDX_PAGE - CDX_NODE_RIGHT));
  // Entries after its last: the tight leaf takes them by splitting.
  index =
      Index_Open(path, table.layout, table.Count(), table.Reader(), &outcome);
  ASSERT_NE(nullptr, index);
  ASSERT_EQ(INDEX_OPENED, outcome);
  for (int i = 0; i < 10; ++i) {
    long rec = table.Append(table.Make("b"));
    ASSERT_EQ(0, Index_RecordAppended(index, rec, table.At(rec)));
  }
  EXPECT_EQ(expected(), walk(index));
  EXPECT_EQ("", CdxCheck_Tree(Index_TagTree(Index_FindTag(index, "F")), nullptr,
                              nullptr));
  Index_Close(index);
}

}  // namespace
