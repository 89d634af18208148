// Two processes on one table: a writer that is changing it, and a second
// opener. The opener must leave the writer's "being changed" mark alone, so
// that when the writer is killed the next open still rebuilds the index
// from the table.
#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
const FIELD4INFO kFields[] = {{"KEYWORD", 'C', 20, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

std::string KeyOf(long i) {
  char key[32];
  std::snprintf(key, sizeof key, "key%06ld", (i * 7919) % 100000);
  return key;
}

void Append(DATA4 *data, long from, long to) {
  for (long i = from; i <= to; ++i) {
    d4appendBlank(data);
    f4assign(d4field(data, "KEYWORD"), KeyOf(i).c_str());
  }
  d4flush(data);
}

bool Signal(int fd) { return ::write(fd, "x", 1) == 1; }
bool Await(int fd) {
  char c = 0;
  return ::read(fd, &c, 1) == 1;
}

// The writer: opens the table, changes it, tells the parent, waits for the
// parent's open, changes it more (the index pages stay in memory), tells
// the parent again and waits to be killed.
[[noreturn]] void Writer(const std::string &name, int toParent,
                         int fromParent) {
  CODE4 code{};
  code4init(&code);
  DATA4 *data = d4open(&code, name.c_str());
  if (data == nullptr) ::_exit(2);
  Append(data, 301, 301);
  Signal(toParent);
  Await(fromParent);
  Append(data, 302, 600);
  Signal(toParent);
  for (;;) ::pause();
}
}  // namespace

TEST(SecondOpener, AWriterKilledAfterASecondOpenStillGetsItsIndexRebuilt) {
  TempDir dir;
  const std::string name = dir.file("t");
  CODE4 code{};
  ASSERT_EQ(0, code4init(&code));
  DATA4 *data = d4create(&code, name.c_str(), kFields, kTags);
  ASSERT_NE(nullptr, data);
  Append(data, 1, 300);
  ASSERT_EQ(0, d4close(data));

  int up[2], down[2];
  ASSERT_EQ(0, ::pipe(up));
  ASSERT_EQ(0, ::pipe(down));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) Writer(name, up[1], down[0]);
  ASSERT_TRUE(Await(up[0]));

  // The second open, while the writer holds its mark: no index to trust,
  // records in record order, no changes.
  DATA4 *reader = d4open(&code, name.c_str());
  ASSERT_NE(nullptr, reader);
  EXPECT_EQ(nullptr, d4tag(reader, "KEYWORD_TAG"));
  EXPECT_EQ(301, d4recCount(reader));
  ASSERT_EQ(0, d4go(reader, 301));
  f4assign(d4field(reader, "KEYWORD"), "changed by the reader");
  EXPECT_EQ(e4write, d4flush(reader));
  EXPECT_EQ(0, d4close(reader));
  const std::string cdx = dir.file("T.CDX");
  std::string header = ReadFileBytes(cdx);
  ASSERT_GE(header.size(), 12u);
  EXPECT_NE(std::string(4, '\0'), header.substr(8, 4));

  ASSERT_TRUE(Signal(down[1]));
  ASSERT_TRUE(Await(up[0]));
  ASSERT_EQ(0, ::kill(child, SIGKILL));
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status));

  long repairs = Table_IndexRepairCount();
  data = d4open(&code, name.c_str());
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(repairs + 1, Table_IndexRepairCount());
  EXPECT_EQ(600, d4recCount(data));
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  long walked = 0;
  std::string previous;
  for (int rc = d4top(data); rc == 0 && walked <= 600; rc = d4skip(data, 1)) {
    std::string key = f4str(d4field(data, "KEYWORD"));
    EXPECT_LT(previous, key);
    previous = key;
    ++walked;
  }
  EXPECT_EQ(600, walked);
  EXPECT_EQ(0, d4close(data));
  code4initUndo(&code);
  ::close(up[0]);
  ::close(up[1]);
  ::close(down[0]);
  ::close(down[1]);
}

namespace {
const FIELD4INFO kKeyedFields[] = {{"KEYWORD", 'C', 20, 0, 0},
                                   {"USER_ID", 'C', 10, 0, 0},
                                   {nullptr, 0, 0, 0, 0}};

std::string Trim(const char *text) {
  std::string s = text;
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The walk of the tag: keyword/user id for each record shown.
std::string Walk(DATA4 *data) {
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  std::string out;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    out += Trim(f4str(d4field(data, "KEYWORD"))) + "/" +
           Trim(f4str(d4field(data, "USER_ID"))) + " ";
  }
  return out;
}

// The other process: renames record 1's keyword (its user id stays), deletes
// record 2, tells the parent; closes the table when told, tells again.
[[noreturn]] void Changer(const std::string &name, int toParent,
                          int fromParent) {
  CODE4 code{};
  code4init(&code);
  DATA4 *data = d4open(&code, name.c_str());
  if (data == nullptr) ::_exit(2);
  d4go(data, 1);
  f4assign(d4field(data, "KEYWORD"), "zebra");
  d4go(data, 2);
  d4delete(data);
  if (d4flush(data) != 0) ::_exit(3);
  Signal(toParent);
  Await(fromParent);
  if (d4close(data) != 0) ::_exit(4);
  Signal(toParent);
  ::_exit(0);
}
}  // namespace

// A reader in another process sees the writer's changes from its next walk
// on: while the writer changes the table, each record as the file has it
// (never its old keyword beside its new other fields, never the deleted
// one); once the writer has closed, the table in the index's new order.
TEST(SecondOpener, AnotherProcessesChangeIsSeenByTheNextWalk) {
  TempDir dir;
  const std::string name = dir.file("t");
  CODE4 code{};
  ASSERT_EQ(0, code4init(&code));
  DATA4 *data = d4create(&code, name.c_str(), kKeyedFields, kTags);
  ASSERT_NE(nullptr, data);
  for (const char *k : {"apple", "fig", "pear"}) {
    d4appendBlank(data);
    f4assign(d4field(data, "KEYWORD"), k);
    f4assign(d4field(data, "USER_ID"), (std::string("u-") + k).c_str());
  }
  ASSERT_EQ(0, d4close(data));
  DATA4 *reader = d4open(&code, name.c_str());
  ASSERT_NE(nullptr, reader);
  EXPECT_EQ("apple/u-apple fig/u-fig pear/u-pear ", Walk(reader));

  int up[2], down[2];
  ASSERT_EQ(0, ::pipe(up));
  ASSERT_EQ(0, ::pipe(down));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) Changer(name, up[1], down[0]);
  ASSERT_TRUE(Await(up[0]));
  // Changing: the order of the index as this handle last read it, each
  // record as the file has it.
  EXPECT_EQ("zebra/u-apple pear/u-pear ", Walk(reader));
  ASSERT_TRUE(Signal(down[1]));
  ASSERT_TRUE(Await(up[0]));
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  // Done: the index as the writer left it.
  EXPECT_EQ("pear/u-pear zebra/u-apple ", Walk(reader));
  EXPECT_EQ(0, d4close(reader));
  code4initUndo(&code);
  for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
}

namespace {
// The writer killed with a rewrite in place: renames record 3 (not
// flushed), tells the parent and waits to be killed.
[[noreturn]] void KilledWriter(const std::string &name, int toParent) {
  CODE4 code{};
  code4init(&code);
  DATA4 *data = d4open(&code, name.c_str());
  if (data == nullptr) ::_exit(2);
  d4go(data, 3);
  f4assign(d4field(data, "KEYWORD"), "PEAR");
  d4go(data, 1);
  Signal(toParent);
  for (;;) ::pause();
}
}  // namespace

// A table without an index, opened by a second process while a writer was
// rewriting it (its journal left to the live writer); the writer is killed
// and the second process packs: the killed writer's journal is settled
// first, and nothing of it is put back into the packed table later.
TEST(SecondOpener, AKilledWritersJournalIsSettledBeforeAnotherProcessPacks) {
  TempDir dir;
  const std::string name = dir.file("t");
  CODE4 code{};
  ASSERT_EQ(0, code4init(&code));
  DATA4 *data = d4create(&code, name.c_str(), kKeyedFields, nullptr);
  ASSERT_NE(nullptr, data);
  for (const char *k : {"apple", "fig", "pear", "plum"}) {
    d4appendBlank(data);
    f4assign(d4field(data, "KEYWORD"), k);
  }
  d4go(data, 1);
  d4delete(data);
  ASSERT_EQ(0, d4close(data));

  int up[2];
  ASSERT_EQ(0, ::pipe(up));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) KilledWriter(name, up[1]);
  ASSERT_TRUE(Await(up[0]));
  DATA4 *packer = d4open(&code, name.c_str());
  ASSERT_NE(nullptr, packer);
  ASSERT_EQ(0, ::kill(child, SIGKILL));
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_EQ(0, d4pack(packer));
  ASSERT_EQ(0, d4close(packer));
  for (int pass = 0; pass < 2; ++pass) {
    DATA4 *after = d4open(&code, name.c_str());
    ASSERT_NE(nullptr, after);
    std::string names;
    for (int rc = d4top(after); rc == 0; rc = d4skip(after, 1))
      names += Trim(f4str(d4field(after, "KEYWORD"))) + " ";
    EXPECT_EQ("fig pear plum ", names) << pass;
    EXPECT_STREQ("", d4journalKept(after));
    EXPECT_EQ(0, d4close(after));
  }
  code4initUndo(&code);
  ::close(up[0]);
  ::close(up[1]);
}
