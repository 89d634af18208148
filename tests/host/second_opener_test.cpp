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
