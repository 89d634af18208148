// Damaged, truncated and stale index files: rebuilt at open when the tag
// definitions can still be read, refused when they cannot, and never a
// crash while navigating one.
#include "storage/cdx_check.h"
#include "storage/osfile.h"
#include "tests/core/index_fixture.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

// Closes the index at the end of its scope, so a test can rewrite the file and open it again.
// unique_ptr does not call it for a null index, the result of a refused open.
struct IndexCloser {
  void operator()(IndexFile *index) const { Index_Close(index); }
};
using IndexPtr = std::unique_ptr<IndexFile, IndexCloser>;

// The filter keeps deleted records out of the tag, and Expected() leaves out the same ones. The
// null row ends the list.
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

// SetUp leaves a table of 600 records in memory and a closed, good index on disk. The tests then
// damage the file's bytes and open it through Open(), which gives the index module the table's
// reader to rebuild from.
class IndexDamage : public ::testing::Test {
 protected:
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 20}}}};
  std::string Path() const { return dir.file("T.CDX"); }

  void SetUp() override {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> ch('a', 'z');
    for (int i = 0; i < 600; ++i) {
      // Eight letters, which Make pads with blanks to the field's 20 bytes.
      std::string k(8, ' ');
      for (char &c : k) c = static_cast<char>(ch(rng));
      table.Append(table.Make(k));
    }
    // The pointer is local, so the index is closed when SetUp returns and the tests read a
    // finished file.
    IndexPtr index(Index_Create(Path(), table.layout, kTags, table.Count(),
                                table.Reader()));
    ASSERT_TRUE(index);
  }
  IndexPtr Open(IndexOpenOutcome *outcome) {
    return IndexPtr(Index_Open(Path(), table.layout, table.Count(),
                               table.Reader(), outcome));
  }
  // Works out the tag's order from the table alone: pairs of key and record number are sorted, so
  // equal keys stand in record order. The key starts at byte 1, after the deletion flag.
  std::vector<long> Expected() const {
    std::vector<std::pair<std::string, long>> v;
    for (long r = 1; r <= table.Count(); ++r) {
      if (table.At(r)[0] == '*') continue;
      v.emplace_back(
          std::string(reinterpret_cast<const char *>(table.At(r)) + 1, 20), r);
    }
    std::sort(v.begin(), v.end());
    std::vector<long> out;
    for (auto &e : v) out.push_back(e.second);
    return out;
  }
  void ExpectRebuilt() {
    // Starts as a failure, so an open that leaves the outcome unset cannot pass for a rebuild.
    IndexOpenOutcome outcome = INDEX_FAILED;
    IndexPtr index = Open(&outcome);
    ASSERT_TRUE(index);
    EXPECT_EQ(INDEX_REBUILT, outcome);
    EXPECT_EQ(Expected(),
              Tag_Walk(Index_FindTag(index.get(), "KEYWORD_TAG"), table));
    // The empty text means the check found nothing wrong in the structure, which a correct walk
    // alone would not show.
    EXPECT_EQ("", CdxCheck_Index(index.get()));
  }
};

TEST_F(IndexDamage, StaleIndexLeftByACrashIsRebuilt) {
  IndexOpenOutcome outcome;
  IndexPtr index = Open(&outcome);
  ASSERT_TRUE(index);
  EXPECT_EQ(INDEX_OPENED, outcome);
  // Sets the mark in bytes 8 to 11 of the file before any entry changes, so the copy taken next
  // looks like the file after a crash in mid-change.
  ASSERT_EQ(0, Index_BeginChange(index.get()));
  std::string crashed = ReadFileBytes(Path());  // mark set, old contents
  EXPECT_NE(0, crashed[8] | crashed[9] | crashed[10] | crashed[11]);
  for (long r = 1; r <= 100; ++r) {
    // The old image is copied before the flag is set, because Index_RecordWritten is given the
    // record both before and after the change.
    std::vector<unsigned char> old = table.records[size_t(r - 1)];
    table.records[size_t(r - 1)][0] = '*';
    ASSERT_EQ(0, Index_RecordWritten(index.get(), r, old.data(), table.At(r)));
  }
  // Closing ends the change, and the file must then no longer carry the mark that the crashed copy
  // has.
  index.reset();
  std::string clean = ReadFileBytes(Path());
  EXPECT_NE(crashed.substr(8, 4), clean.substr(8, 4));
  EXPECT_NE(clean.substr(8, 4), std::string("HCVQ"));
  // The old tree still lists 600 records while 100 of them are now deleted, so using it as it
  // stands would give a wrong walk; the rebuilt one must list 500.
  ASSERT_TRUE(WriteFileBytes(Path(), crashed));
  ExpectRebuilt();
  // The rebuild left a clean index behind.
  IndexPtr again = Open(&outcome);
  ASSERT_TRUE(again);
  EXPECT_EQ(INDEX_OPENED, outcome);
}

TEST_F(IndexDamage, TruncatedOrGarbledTreesAreRebuilt) {
  std::string bytes = ReadFileBytes(Path());
  // The cuts below need several pages of tree: the longest takes off 1536 bytes, three pages, and
  // the tree's pages begin only at 2560.
  ASSERT_GT(bytes.size(), 8u * 512);
  struct Case {
    const char *what;
    std::string image;
  };
  std::string badRoot = bytes;
  // The offset is stored low byte first in four bytes, so 0x7F in the first and last makes it at
  // least 0x7F00007F, over two thousand million.
  badRoot[1536] = '\x7F';  // the tag's root offset points past the file
  badRoot[1539] = '\x7F';
  std::string badKeyLength = bytes;
  // The key length is stored 12 bytes into the tag header; KEYWORD gives keys of 20 bytes, not 7.
  badKeyLength[1536 + 12] = 7;
  const Case cases[] = {
      {"cut inside the tree", bytes.substr(0, bytes.size() - 1536)},
      {"cut off one byte", bytes.substr(0, bytes.size() - 1)},
      {"cut after the tag header", bytes.substr(0, 2560)},
      {"root outside the file", badRoot},
      {"key length unlike the expression's", badKeyLength},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since the rebuild before it replaced the damaged file with a
    // good one.
    ASSERT_TRUE(WriteFileBytes(Path(), c.image));
    ExpectRebuilt();
  }
}

TEST_F(IndexDamage, UnreadableDefinitionsFailTheOpen) {
  std::string bytes = ReadFileBytes(Path());
  std::string garbage = bytes;
  // The tag's key expression in its pool: "KEYWORD" becomes "KEYWORD+".
  size_t pool = 1536 + 512;
  ASSERT_EQ("KEYWORD", garbage.substr(pool, 7));
  // The byte overwritten is the one just after the seven letters of the name, where the
  // expression's text ends.
  garbage[pool + 7] = '+';
  std::string noDirectory = bytes;
  noDirectory[14] = 0;  // directory options
  struct Case {
    const char *what;
    std::string image;
    IndexOpenOutcome outcome;
  };
  const Case cases[] = {
      // Read, but not usable.
      {"garbage key expression", garbage, INDEX_FAILED},
      // Nothing left to rebuild from.
      {"not a directory", noDirectory, INDEX_UNREADABLE},
      {"empty file", std::string(), INDEX_UNREADABLE},
      {"header only", bytes.substr(0, 1000), INDEX_UNREADABLE},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(Path(), c.image));
    // Starts as a success, so a refused open that does not set the outcome fails the test.
    IndexOpenOutcome outcome = INDEX_OPENED;
    EXPECT_FALSE(Open(&outcome)) << c.what;
    EXPECT_EQ(c.outcome, outcome) << c.what;
  }
  // A missing file must give the same outcome as one with nothing readable in it.
  ASSERT_TRUE(Os_Remove(Path()));
  IndexOpenOutcome outcome = INDEX_OPENED;
  EXPECT_FALSE(Open(&outcome));
  EXPECT_EQ(INDEX_UNREADABLE, outcome);
}

TEST_F(IndexDamage, NavigatingGarbledPagesNeverCrashes) {
  const std::string bytes = ReadFileBytes(Path());
  std::mt19937 rng(11);
  // Damage starts at 2560, after the directory, the tag header and its expressions, so the tag
  // stays defined and only tree pages are hit.
  std::uniform_int_distribution<size_t> at(2560, bytes.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int round = 0; round < 150; ++round) {
    std::string image = bytes;
    // One to eight bytes are changed: round 0 changes one, round 7 eight, and round 8 one again.
    for (int i = 0; i < 1 + round % 8; ++i)
      image[at(rng)] = static_cast<char>(value(rng));
    ASSERT_TRUE(WriteFileBytes(Path(), image));
    IndexOpenOutcome outcome;
    IndexPtr index = Open(&outcome);
    // A refused open is a fair answer to damage, so the round just ends.
    if (!index) continue;
    TAG4 *tag = Index_FindTag(index.get(), "KEYWORD_TAG");
    ASSERT_TRUE(tag);
    // The results of the walks, seeks and changes are ignored, as damaged pages may give any order
    // or an error. Tag_Walk stops by itself once it has more entries than the table has records,
    // so a loop in the links cannot hang it.
    Tag_Walk(tag, table);
    Tag_Walk(tag, table, false);
    long r = 0;
    for (const char *text : {"", "m", "zzzz", "abc"}) Tag_Seek(tag, text, &r);
    long added = table.Append(table.Make("newkey"));
    Index_RecordAppended(index.get(), added, table.At(added));
    std::vector<unsigned char> changed = table.Make("moved");
    Index_RecordWritten(index.get(), 3, table.At(3), changed.data());
    // Takes record 601 off again, so each round starts with the 600 records the saved bytes were
    // made from.
    table.records.pop_back();
  }
}

TEST_F(IndexDamage, DamageFoundWhileNavigatingMakesTheNextOpenRebuild) {
  std::string bytes = ReadFileBytes(Path());
  // Garble every leaf's entry-width byte: the tree cannot be decoded.
  for (size_t page = 2560; page + 512 <= bytes.size(); page += 512) {
    // Bit 2 of a page's first byte marks a leaf, and interior pages are left alone.
    if (bytes[page] & 2) bytes[page + 23] = 0;
  }
  ASSERT_TRUE(WriteFileBytes(Path(), bytes));
  IndexOpenOutcome outcome;
  {
    // The block closes this index before ExpectRebuilt opens the file again. The open must still
    // succeed here, with the damage reported as e4index by the first step into the tree.
    IndexPtr index = Open(&outcome);
    ASSERT_TRUE(index);
    long r = 0;
    EXPECT_EQ(e4index,
              Tag_First(Index_FindTag(index.get(), "KEYWORD_TAG"), &r));
  }
  ExpectRebuilt();
}

}  // namespace

namespace {

TEST(IndexDirectoryDamage, TwoTagsSharingOneHeaderAreRebuiltApart) {
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 8}}}};
  for (const char *k : {"b", "c", "a"}) table.Append(table.Make(k));
  // DOWN is descending by its last value, UP ascending. With b, c and a as records 1, 2 and 3,
  // DOWN runs 2, 1, 3 and UP would run 3, 1, 2.
  const TAG4INFO tags[] = {{"DOWN", "KEYWORD", nullptr, 0, 1},
                           {"UP", "KEYWORD", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  std::string path = dir.file("D.CDX");
  // The temporary closes the index at the end of the statement, before the file is read.
  IndexPtr(
      Index_Create(path, table.layout, tags, table.Count(), table.Reader()));
  std::string bytes = ReadFileBytes(path);
  // The directory leaf: entry 1 ("UP") gets entry 0's ("DOWN") header.
  const size_t leaf = 1024;
  ASSERT_EQ(2, bytes[leaf + 2]);
  unsigned width = static_cast<unsigned char>(bytes[leaf + 23]);
  // In a directory leaf the record number of an entry is its tag's header offset. Byte 20 holds
  // that number's width in bits, so 16 bits give 2 whole bytes. Headers lie on 512-byte pages, so
  // their low bytes are all zero and a single byte could not tell two apart.
  unsigned recBytes = static_cast<unsigned char>(bytes[leaf + 20]) / 8;
  ASSERT_GE(recBytes, 2u);
  for (unsigned b = 0; b < recBytes; ++b)
    bytes[leaf + 24 + width + b] = bytes[leaf + 24 + b];
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  IndexOpenOutcome outcome;
  IndexPtr index(
      Index_Open(path, table.layout, table.Count(), table.Reader(), &outcome));
  ASSERT_TRUE(index);
  EXPECT_EQ(INDEX_REBUILT, outcome);
  EXPECT_EQ("", CdxCheck_Index(index.get()));
  // Both now carry DOWN's definition (the header both pointed at), each in
  // a tree of its own.
  EXPECT_EQ((std::vector<long>{2, 1, 3}),
            Tag_Walk(Index_FindTag(index.get(), "UP"), table));
  // An append changes both tags, so trees still sharing pages would show up in the check that
  // follows.
  long added = table.Append(table.Make("d"));
  ASSERT_EQ(0, Index_RecordAppended(index.get(), added, table.At(added)));
  EXPECT_EQ("", CdxCheck_Index(index.get()));
}

}  // namespace

namespace {

TEST(IndexRebuildFailure, AFailedRebuildLeavesTheIndexMarked) {
  TempDir dir;
  MemTable table{{{"KEYWORD", {'C', 8}}}};
  for (const char *k : {"b", "c", "a"}) table.Append(table.Make(k));
  const TAG4INFO tags[] = {{"T", "KEYWORD", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  std::string path = dir.file("R.CDX");
  IndexPtr index(
      Index_Create(path, table.layout, tags, table.Count(), table.Reader()));
  ASSERT_TRUE(index);
  // The table changed (a pack) but its records cannot be read back.
  table.records.erase(table.records.begin());
  // Refuses every record, so the rebuild cannot get a single key.
  RecordReader failing = [](long, unsigned char *) { return false; };
  EXPECT_NE(0, Index_Rebuild(index.get(), 2, failing));
  index.reset();
  IndexOpenOutcome outcome;
  // This time the reader works, and the open must rebuild because the failed attempt left its mark
  // in the file.
  index.reset(
      Index_Open(path, table.layout, table.Count(), table.Reader(), &outcome));
  ASSERT_TRUE(index);
  EXPECT_EQ(INDEX_REBUILT, outcome);
  // After the erase, c is record 1 and a is record 2, so ascending order is 2, 1.
  EXPECT_EQ((std::vector<long>{2, 1}),
            Tag_Walk(Index_FindTag(index.get(), "T"), table));
}

}  // namespace
