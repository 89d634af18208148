// Lazy record reads, change tracking by the field writes, and the keyword
// given from the selected tag's key: every read after a move against the
// record's bytes in the file, byte for byte.
#include "storage/engine_internal.h"
#include "tests/core/engine_fixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
const FIELD4INFO kFields[] = {{"KEYWORD", 'C', 10, 0, 0},
                              {"COUNT", 'N', 5, 0, 0},
                              {"NOTES", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEY", "KEYWORD", nullptr, 0, 0},
                          {"UPKEY", "UPPER(KEYWORD)", nullptr, 0, 0},
                          {"DESCKEY", "KEYWORD", nullptr, 0, 1},
                          {"LIVE", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {"BIGCOUNT", "KEYWORD", "COUNT > 2", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

struct Row {
  const char *keyword;
  long count;
  const char *notes;
};
// Record numbers 1 to 6; the keywords cover a full-width one, trailing
// blanks, an inner blank, capitals and an empty one.
const Row kRows[] = {{"delta", 4, "memo delta"}, {"alpha", 1, "memo alpha"},
                     {"charlie", 3, ""},         {"abcdefghij", 2, "full"},
                     {"a b", 5, "inner"},        {"", 6, "empty"}};
const long kRowCount = 6;

std::string Padded(const std::string &text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

// Every write the file layer makes to a .dbf, recorded by the change hook.
struct Write {
  std::string path;
  uint64_t offset;
  std::string bytes;
};
std::vector<Write> *g_writes = nullptr;
void RecordWrite(const OsChange &change) {
  if (g_writes == nullptr || std::string(change.operation) != "write") return;
  const std::string &path = *change.path;
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".DBF") != 0) return;
  g_writes->push_back(
      {path, change.offset,
       std::string(static_cast<const char *>(change.bytes), change.size)});
}

struct LazyReads : EngineTest {
  DATA4 *data = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    data = d4create(&code, Path("t").c_str(), kFields, kTags);
    ASSERT_NE(nullptr, data);
    for (const Row &r : kRows) {
      ASSERT_EQ(0, d4appendBlank(data));
      f4assign(d4field(data, "KEYWORD"), r.keyword);
      f4assignLong(d4field(data, "COUNT"), r.count);
      ASSERT_EQ(0, f4memoAssign(d4field(data, "NOTES"), r.notes));
    }
    Reopen();
  }
  void TearDown() override {
    Os_SetChangeHook(nullptr);
    g_writes = nullptr;
    if (data != nullptr) d4close(data);
    EngineTest::TearDown();
  }
  void Reopen() {
    if (data != nullptr) {
      ASSERT_EQ(0, d4close(data));
    }
    data = d4open(&code, Path("t").c_str());
    ASSERT_NE(nullptr, data);
  }
  void Select(const char *tag) {
    TAG4 *t = tag != nullptr ? d4tag(data, tag) : nullptr;
    if (tag != nullptr) {
      ASSERT_NE(nullptr, t) << tag;
    }
    d4tagSelect(data, t);
  }
  FIELD4 *Field(const char *name) { return d4field(data, name); }
  // Record recNo as the file holds it.
  std::string OnDisk(long recNo) {
    std::string file = ReadFileBytes(Path("T.DBF"));
    size_t header = static_cast<unsigned char>(file[8]) +
                    256u * static_cast<unsigned char>(file[9]);
    size_t length = static_cast<unsigned char>(file[10]) +
                    256u * static_cast<unsigned char>(file[11]);
    size_t at = header + static_cast<size_t>(recNo - 1) * length;
    if (at + length > file.size()) return std::string();
    return file.substr(at, length);
  }
  std::string KeywordOnDisk(long recNo) { return OnDisk(recNo).substr(1, 10); }
  // Whether the last f4str was given without reading the record.
  bool Unread() const { return data->haveRecord && !data->imageLoaded; }
};

// Reads every field of the current record and compares it with the row
// the record was written from (and the keyword with the file's bytes).
void ExpectCurrentIs(LazyReads *t, const std::string &what) {
  SCOPED_TRACE(what);
  long r = d4recNo(t->data);
  ASSERT_GE(r, 1);
  ASSERT_LE(r, kRowCount);
  const Row &row = kRows[r - 1];
  EXPECT_EQ(t->KeywordOnDisk(r), f4str(t->Field("KEYWORD")));
  EXPECT_EQ(Padded(row.keyword, 10), f4str(t->Field("KEYWORD")));
  EXPECT_EQ(row.count, f4long(t->Field("COUNT")));
  EXPECT_EQ(std::string(row.notes), f4memoStr(t->Field("NOTES")));
  EXPECT_EQ(0, d4deleted(t->data));
}
}  // namespace

TEST_F(LazyReads, FieldsReadAfterEveryKindOfMoveAreTheNewRecords) {
  struct Move {
    const char *what;
    std::function<int(DATA4 *)> move;
  };
  const Move moves[] = {
      {"d4top", [](DATA4 *d) { return d4top(d); }},
      {"d4bottom", [](DATA4 *d) { return d4bottom(d); }},
      {"d4skip 1", [](DATA4 *d) { return d4skip(d, 1); }},
      {"d4skip -1", [](DATA4 *d) { return d4skip(d, -1); }},
      {"d4skip 2", [](DATA4 *d) { return d4skip(d, 2); }},
      {"d4go 3", [](DATA4 *d) { return d4go(d, 3); }},
      {"d4go 6", [](DATA4 *d) { return d4go(d, 6); }},
  };
  // Each order: record order, a key the keyword is given from, one it is
  // not (UPPER), a descending one and filtered ones.
  for (const char *tag : {static_cast<const char *>(nullptr), "KEY", "UPKEY",
                          "DESCKEY", "LIVE", "BIGCOUNT"}) {
    SCOPED_TRACE(tag != nullptr ? tag : "record order");
    Select(tag);
    ASSERT_EQ(0, d4go(data, 2));
    for (const Move &m : moves) {
      // The fields of the record before are read first: a move that kept
      // them would show here.
      ExpectCurrentIs(this, std::string("before ") + m.what);
      int rc = m.move(data);
      if (rc == r4eof && d4eof(data)) {
        ASSERT_EQ(0, d4top(data));
        continue;
      }
      ASSERT_GE(rc, 0) << m.what;
      ExpectCurrentIs(this, m.what);
    }
    if (tag != nullptr) {
      for (const char *prefix : {"char", "abc", "a b", "d"}) {
        int rc = d4seek(data, prefix);
        if (rc == r4eof) continue;
        ASSERT_GE(rc, 0) << prefix;
        ExpectCurrentIs(this, std::string("d4seek ") + prefix);
      }
    }
  }
}

TEST_F(LazyReads, ADeleteRightAfterAMoveIsWrittenAtTheFlush) {
  ASSERT_EQ(0, d4go(data, 2));
  ASSERT_EQ(0, d4delete(data));
  EXPECT_EQ(1, d4deleted(data));
  ASSERT_EQ(0, d4flush(data));
  EXPECT_EQ('*', OnDisk(2)[0]);
  for (long r : {1L, 3L, 4L, 5L, 6L}) EXPECT_EQ(' ', OnDisk(r)[0]) << r;
  // The rest of the record is as it was.
  EXPECT_EQ(Padded("alpha", 10), KeywordOnDisk(2));
  // The tag that leaves deleted records out followed the write: its walk
  // from the old image's entry no longer meets record 2.
  Select("LIVE");
  ASSERT_EQ(0, d4seek(data, "delta"));
  ASSERT_EQ(0, d4go(data, 1));
  ASSERT_EQ(0, d4delete(data));
  ASSERT_EQ(0, d4top(data));
  std::vector<long> order;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    order.push_back(d4recNo(data));
  EXPECT_EQ((std::vector<long>{6, 5, 4, 3}), order);
  Reopen();
  ASSERT_EQ(0, d4go(data, 2));
  EXPECT_EQ(1, d4deleted(data));
  ASSERT_EQ(0, d4recall(data));
  ASSERT_EQ(0, d4go(data, 1));
  EXPECT_EQ(1, d4deleted(data));
  ASSERT_EQ(0, d4flush(data));
  EXPECT_EQ(' ', OnDisk(2)[0]);
  EXPECT_EQ('*', OnDisk(1)[0]);
}

TEST_F(LazyReads, AWalkWithAFilterGivesTheRecordsItPasses) {
  Select("BIGCOUNT");  // COUNT > 2: charlie, a b, delta, and the empty one
  std::vector<std::string> forward, backward;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    forward.push_back(f4str(Field("KEYWORD")));
  for (int rc = d4bottom(data); rc == 0; rc = d4skip(data, -1))
    backward.push_back(f4str(Field("KEYWORD")));
  const std::vector<std::string> expected = {Padded("", 10), Padded("a b", 10),
                                             Padded("charlie", 10),
                                             Padded("delta", 10)};
  EXPECT_EQ(expected, forward);
  EXPECT_EQ(std::vector<std::string>(expected.rbegin(), expected.rend()),
            backward);
  // From a record the filter leaves out (reached by number, so the tag's
  // last entry is not its own), a step needs the record's key.
  ASSERT_EQ(0, d4go(data, 2));  // alpha, COUNT 1
  ASSERT_EQ(0, d4skip(data, 1));
  EXPECT_EQ(Padded("charlie", 10), f4str(Field("KEYWORD")));
  ASSERT_EQ(0, d4go(data, 4));  // abcdefghij, COUNT 2
  ASSERT_EQ(0, d4skip(data, -1));
  EXPECT_EQ(Padded("a b", 10), f4str(Field("KEYWORD")));

  // While another handle of this process changes the table, the entries
  // no longer stand for the records: the filter is asked again, and a
  // record it now leaves out is passed over. Once that handle is done, the
  // next walk takes the index in as it now is and trusts it again.
  Select("LIVE");
  DATA4 *other = d4open(&code, Path("t").c_str());
  ASSERT_NE(nullptr, other);
  ASSERT_EQ(0, d4go(other, 3));
  ASSERT_EQ(0, d4delete(other));
  ASSERT_EQ(0, d4flush(other));
  ASSERT_EQ('*', OnDisk(3)[0]);
  for (bool otherDone : {false, true}) {
    SCOPED_TRACE(otherDone ? "the other handle closed" : "still changing");
    if (otherDone) {
      ASSERT_EQ(0, d4close(other));
    }
    std::vector<long> live;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      live.push_back(d4recNo(data));
      EXPECT_EQ(KeywordOnDisk(d4recNo(data)), f4str(Field("KEYWORD")));
      EXPECT_EQ(otherDone, Unread());
    }
    EXPECT_EQ(live.end(), std::find(live.begin(), live.end(), 3L));
    EXPECT_EQ(static_cast<size_t>(kRowCount - 1), live.size());
  }
}

TEST_F(LazyReads, ARecordCutFromTheFileFailsWhereItIsRead) {
  const std::string file = ReadFileBytes(Path("T.DBF"));
  std::string record2 = OnDisk(2);
  ASSERT_FALSE(record2.empty());
  // Another program cuts the last three records off while the table is
  // open (this handle counted six at its open).
  size_t length = record2.size();
  size_t header = file.size() - 1 - static_cast<size_t>(kRowCount) * length;
  const std::string cut = file.substr(0, header + 3 * length);
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), cut));
  // What the records hold in the file (a durability point may date the
  // header).
  auto records = [&]() { return ReadFileBytes(Path("T.DBF")).substr(header); };
  const std::string kept = cut.substr(header);
  ASSERT_EQ(0, d4go(data, 5));  // positioning reads nothing
  code.errorCode = 0;
  EXPECT_STREQ("", f4str(Field("KEYWORD")));
  EXPECT_EQ(e4read, code.errorCode);
  code.errorCode = 0;
  EXPECT_EQ(0, f4long(Field("COUNT")));
  EXPECT_EQ(e4read, code.errorCode);
  EXPECT_EQ(0, d4deleted(data));
  EXPECT_EQ(e4read, d4delete(data));
  f4assign(Field("KEYWORD"), "lost");
  EXPECT_EQ(e4read, f4memoAssign(Field("NOTES"), "lost"));
  EXPECT_EQ(0, d4flush(data));
  EXPECT_EQ(kept, records());
  // A move that needs the record says so, and leaves none current: a step
  // from a record reached by number needs its key.
  Select("LIVE");
  ASSERT_EQ(0, d4go(data, 5));
  EXPECT_EQ(e4read, d4skip(data, 1));
  EXPECT_EQ(1, d4eof(data));
  // The records still there read as before.
  Select(nullptr);
  ASSERT_EQ(0, d4go(data, 2));
  EXPECT_EQ(Padded("alpha", 10), f4str(Field("KEYWORD")));
  EXPECT_EQ(kept, records());
}

TEST_F(LazyReads, TheKeywordFromTheKeyIsTheRecordsByteForByte) {
  struct Case {
    const char *tag;
    bool served;  // given from the key, without reading the record
  };
  // A filter's answer for an entry the walk met is the entry's too: an
  // entry is made only for an image the filter accepts.
  const Case cases[] = {{"KEY", true},
                        {"DESCKEY", true},
                        {"UPKEY", false},
                        {"LIVE", true},
                        {"BIGCOUNT", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tag);
    Select(c.tag);
    int seen = 0;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1), ++seen) {
      long r = d4recNo(data);
      SCOPED_TRACE(r);
      EXPECT_EQ(KeywordOnDisk(r), f4str(Field("KEYWORD")));
      EXPECT_EQ(c.served, Unread());
    }
    EXPECT_GT(seen, 0);
  }
  Select("KEY");
  // Full width, trailing blanks, an inner blank, the empty keyword.
  for (long r : {4L, 2L, 5L, 6L}) {
    SCOPED_TRACE(r);
    ASSERT_GE(d4seek(data, kRows[r - 1].keyword), 0);
    ASSERT_EQ(r, d4recNo(data));
    EXPECT_EQ(KeywordOnDisk(r), f4str(Field("KEYWORD")));
    EXPECT_TRUE(Unread());
  }
}

// Once the index has found damage, none of its entries stands for a
// record's bytes any more: the keyword is read from the record. (Another
// program cut the table to three records and renamed record 1 without
// keeping the index.)
TEST_F(LazyReads, NoKeywordIsGivenFromAnIndexThatFoundDamage) {
  ASSERT_EQ(0, d4close(data));
  data = nullptr;
  std::string file = ReadFileBytes(Path("T.DBF"));
  const size_t length = OnDisk(1).size();
  const size_t header = static_cast<unsigned char>(file[8]) +
                        256u * static_cast<unsigned char>(file[9]);
  file = file.substr(0, header + 3 * length) + "\x1A";
  file[4] = 3;
  file.replace(header + 1, 10, Padded("dingo", 10));
  ASSERT_TRUE(WriteFileBytes(Path("T.DBF"), file));
  data = d4open(&code, Path("t").c_str());
  ASSERT_NE(nullptr, data);
  Select("KEY");
  // The first entry (the empty keyword) names record 6.
  EXPECT_EQ(e4index, d4top(data));
  ASSERT_GE(d4seek(data, "delta"), 0);
  ASSERT_EQ(1, d4recNo(data));
  EXPECT_EQ(Padded("dingo", 10), f4str(Field("KEYWORD")));
  EXPECT_FALSE(Unread());
}

TEST_F(LazyReads, TheKeywordIsTheRecordsAfterEditsMovesAndOtherHandles) {
  Select("KEY");
  // An edit before the flush: the buffer is the answer.
  ASSERT_EQ(0, d4seek(data, "charlie"));
  f4assign(Field("KEYWORD"), "zulu");
  EXPECT_EQ(Padded("zulu", 10), f4str(Field("KEYWORD")));
  EXPECT_EQ(Padded("charlie", 10), KeywordOnDisk(3));
  // After the flush, and after moving back to it through the tag.
  ASSERT_EQ(0, d4flush(data));
  EXPECT_EQ(Padded("zulu", 10), f4str(Field("KEYWORD")));
  EXPECT_EQ(KeywordOnDisk(3), f4str(Field("KEYWORD")));
  ASSERT_EQ(0, d4top(data));
  ASSERT_EQ(0, d4seek(data, "zulu"));
  EXPECT_EQ(KeywordOnDisk(3), f4str(Field("KEYWORD")));
  EXPECT_TRUE(Unread());
  // d4go, with the tag's last entry elsewhere and with none selected.
  ASSERT_EQ(0, d4go(data, 1));
  EXPECT_EQ(KeywordOnDisk(1), f4str(Field("KEYWORD")));
  EXPECT_FALSE(Unread());
  Select(nullptr);
  ASSERT_EQ(0, d4go(data, 3));
  EXPECT_EQ(KeywordOnDisk(3), f4str(Field("KEYWORD")));
  EXPECT_FALSE(Unread());
  // Another handle of this process changes the record the tag stands on:
  // this one reads the record from then on, and once that handle is done,
  // its next walk takes in the index as that handle left it. (This handle's
  // change ended first: only one handle changes the table at a time.)
  Reopen();
  Select("KEY");
  ASSERT_EQ(0, d4seek(data, "delta"));
  DATA4 *other = d4open(&code, Path("t").c_str());
  ASSERT_NE(nullptr, other);
  ASSERT_EQ(0, d4go(other, 1));
  f4assign(d4field(other, "KEYWORD"), "changed");
  ASSERT_EQ(0, d4close(other));
  EXPECT_EQ(Padded("changed", 10), KeywordOnDisk(1));
  EXPECT_EQ(KeywordOnDisk(1), f4str(Field("KEYWORD")));
  EXPECT_FALSE(Unread());
  // "delta" is no longer in the index: the seek stops on the next key.
  EXPECT_EQ(r4after, d4seek(data, "delta"));
  EXPECT_EQ(Padded("zulu", 10), f4str(Field("KEYWORD")));
  ASSERT_EQ(0, d4seek(data, "changed"));
  EXPECT_EQ(1, d4recNo(data));
  EXPECT_EQ(Padded("changed", 10), f4str(Field("KEYWORD")));
  EXPECT_TRUE(Unread());
  // An index made afresh by this handle is trusted again by a new handle.
  ASSERT_EQ(0, i4create(data, kTags));
  Reopen();
  Select("KEY");
  ASSERT_EQ(0, d4seek(data, "changed"));
  EXPECT_EQ(KeywordOnDisk(1), f4str(Field("KEYWORD")));
  EXPECT_TRUE(Unread());
}

TEST_F(LazyReads, OnlyAWriteThroughTheFieldsRewritesARecord) {
  std::vector<Write> writes;
  g_writes = &writes;
  Os_SetChangeHook(RecordWrite);
  const std::string file = ReadFileBytes(Path("T.DBF"));
  const size_t length = OnDisk(1).size();
  const size_t header = file.size() - 1 - kRowCount * length;
  // A rewrite in place writes the bytes that changed: each record written
  // with where in it the bytes went.
  struct RecordBytes {
    size_t at;
    std::string bytes;
  };
  auto recordWrites = [&]() {
    std::map<long, RecordBytes> out;  // record number: the bytes written
    for (const Write &w : writes) {
      if (w.offset < header) continue;  // the header's date and count
      long r = static_cast<long>((w.offset - header) / length) + 1;
      size_t at = static_cast<size_t>((w.offset - header) % length);
      out[r] = {at, w.bytes.substr(0, length - at)};
    }
    writes.clear();
    return out;
  };
  // Reads of every field in every order, and moves: nothing is written.
  for (const char *tag : {static_cast<const char *>(nullptr), "KEY", "LIVE"}) {
    Select(tag);
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      f4str(Field("KEYWORD"));
      f4long(Field("COUNT"));
      f4memoStr(Field("NOTES"));
      d4deleted(data);
    }
  }
  ASSERT_EQ(0, d4flush(data));
  EXPECT_TRUE(recordWrites().empty());
  // The same values assigned again: no change.
  ASSERT_EQ(0, d4go(data, 2));
  f4assign(Field("KEYWORD"), "alpha");
  f4assignLong(Field("COUNT"), 1);
  ASSERT_EQ(0, d4go(data, 3));
  EXPECT_TRUE(recordWrites().empty());
  // Each kind of write rewrites its record, and only that one.
  struct Case {
    const char *what;
    long recNo;
    std::function<void(LazyReads *)> change;
  };
  const Case cases[] = {
      {"f4assign", 3,
       [](LazyReads *t) { f4assign(t->Field("KEYWORD"), "yankee"); }},
      {"f4assignLong", 4,
       [](LazyReads *t) { f4assignLong(t->Field("COUNT"), 44); }},
      {"f4memoAssign", 5,
       [](LazyReads *t) {
         EXPECT_EQ(0, f4memoAssign(t->Field("NOTES"), "another memo"));
       }},
      {"d4delete", 6, [](LazyReads *t) { EXPECT_EQ(0, d4delete(t->data)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Select("KEY");
    ASSERT_EQ(0, d4go(data, c.recNo));
    c.change(this);
    EXPECT_TRUE(data->changed);
    ASSERT_EQ(0, d4top(data));
    ASSERT_EQ(0, d4flush(data));  // a rewrite may be held until here
    std::map<long, RecordBytes> written = recordWrites();
    ASSERT_EQ(1u, written.size());
    EXPECT_EQ(c.recNo, written.begin()->first);
    const RecordBytes &w = written.begin()->second;
    EXPECT_FALSE(w.bytes.empty());
    EXPECT_EQ(OnDisk(c.recNo).substr(w.at, w.bytes.size()), w.bytes);
  }
  ASSERT_EQ(0, d4go(data, 4));
  EXPECT_EQ(44, f4long(Field("COUNT")));
  ASSERT_EQ(0, d4go(data, 5));
  EXPECT_STREQ("another memo", f4memoStr(Field("NOTES")));
  ASSERT_EQ(0, d4go(data, 6));
  EXPECT_EQ(1, d4deleted(data));
}
