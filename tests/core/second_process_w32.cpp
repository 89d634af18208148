// Windows: two processes on one table, a writer that is changing it and a
// second opener; the writer is then killed. The opener must leave the
// writer's "being changed" mark alone, so that the next open still rebuilds
// the index. And a reader that sees the changes of a writer in another
// process from its next walk on. The writer is this test program started
// again with QV_WRITER_TABLE (or QV_CHANGER_TABLE) naming the table: it
// then runs the writer before main. (The native build runs the same cases
// with fork in tests/host.)
#ifdef _WIN32

#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

void Touch(const std::string &path) { WriteFileBytes(path, "x"); }

bool AwaitFile(const std::string &path) {
  for (int i = 0; i < 3000; ++i) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
      return true;
    Sleep(10);
  }
  return false;
}

// The writer: changes the table, says so (NAME.1), waits for the parent's
// open (NAME.GO), changes it more with the index pages kept in memory,
// says so (NAME.2) and waits to be killed.
bool Writer_RunIfAsked() {
  const char *name = std::getenv("QV_WRITER_TABLE");
  if (name == nullptr || *name == '\0') return false;
  const std::string stem = name;
  CODE4 code{};
  code4init(&code);
  DATA4 *data = d4open(&code, stem.c_str());
  if (data == nullptr) ExitProcess(2);
  Append(data, 301, 301);
  Touch(stem + ".1");
  if (!AwaitFile(stem + ".GO")) ExitProcess(3);
  Append(data, 302, 600);
  Touch(stem + ".2");
  for (;;) Sleep(INFINITE);
}

const bool g_isWriter = Writer_RunIfAsked();

// The changer: renames record 1's keyword and deletes record 2, says so
// (NAME.1), waits for the parent (NAME.GO), closes the table and says so
// (NAME.2).
bool Changer_RunIfAsked() {
  const char *name = std::getenv("QV_CHANGER_TABLE");
  if (name == nullptr || *name == '\0') return false;
  const std::string stem = name;
  CODE4 code{};
  code4init(&code);
  DATA4 *data = d4open(&code, stem.c_str());
  if (data == nullptr) ExitProcess(2);
  d4go(data, 1);
  f4assign(d4field(data, "KEYWORD"), "zebra");
  d4go(data, 2);
  d4delete(data);
  if (d4flush(data) != 0) ExitProcess(3);
  Touch(stem + ".1");
  if (!AwaitFile(stem + ".GO")) ExitProcess(4);
  if (d4close(data) != 0) ExitProcess(5);
  Touch(stem + ".2");
  ExitProcess(0);
}

const bool g_isChanger = Changer_RunIfAsked();

// Starts this program again as the writer (variable QV_WRITER_TABLE) or the
// changer (QV_CHANGER_TABLE) of the table at stem.
bool StartWriter(const std::string &stem, PROCESS_INFORMATION *pi,
                 const char *variable = "QV_WRITER_TABLE") {
  char exe[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  if (n == 0 || n >= sizeof exe) return false;
  if (!SetEnvironmentVariableA(variable, stem.c_str())) return false;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  std::string command = std::string("\"") + exe + "\"";
  BOOL ok = CreateProcessA(exe, &command[0], nullptr, nullptr, FALSE, 0,
                           nullptr, nullptr, &si, pi);
  SetEnvironmentVariableA(variable, nullptr);
  return ok != 0;
}

std::string Trim(const char *text) {
  std::string s = text;
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The keywords a walk of the tag shows.
std::string Walk(DATA4 *data) {
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  std::string out;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    out += Trim(f4str(d4field(data, "KEYWORD"))) + " ";
  return out;
}
}  // namespace

TEST(SecondProcess, AWriterKilledAfterASecondOpenStillGetsItsIndexRebuilt) {
  ASSERT_FALSE(g_isWriter);
  TempDir dir;
  const std::string stem = dir.file("T");
  CODE4 code{};
  ASSERT_EQ(0, code4init(&code));
  DATA4 *data = d4create(&code, stem.c_str(), kFields, kTags);
  ASSERT_NE(nullptr, data);
  Append(data, 1, 300);
  ASSERT_EQ(0, d4close(data));

  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(StartWriter(stem, &pi));
  ASSERT_TRUE(AwaitFile(stem + ".1"));
  // The second open, while the writer holds its mark: no index to trust,
  // records in record order, no changes.
  DATA4 *reader = d4open(&code, stem.c_str());
  EXPECT_NE(nullptr, reader);
  if (reader != nullptr) {
    EXPECT_EQ(nullptr, d4tag(reader, "KEYWORD_TAG"));
    EXPECT_EQ(301, d4recCount(reader));
    EXPECT_EQ(0, d4go(reader, 301));
    f4assign(d4field(reader, "KEYWORD"), "changed by the reader");
    EXPECT_EQ(e4write, d4flush(reader));
    EXPECT_EQ(0, d4close(reader));
  }
  std::string header = ReadFileBytes(dir.file("T.CDX"));
  EXPECT_TRUE(header.size() >= 12 && header.substr(8, 4) != std::string(4, 0));
  Touch(stem + ".GO");
  EXPECT_TRUE(AwaitFile(stem + ".2"));
  TerminateProcess(pi.hProcess, 9);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  long repairs = Table_IndexRepairCount();
  data = d4open(&code, stem.c_str());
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
  for (const char *signal : {".1", ".GO", ".2"}) Os_Remove(stem + signal);
}

// A reader sees the changes of a writer in another process from its next
// walk on: while the writer changes the table, each record as the file has
// it (not the keyword the index held, not the deleted record); once the
// writer closed, the index as the writer left it.
TEST(SecondProcess, AnotherProcessesChangeIsSeenByTheNextWalk) {
  ASSERT_FALSE(g_isWriter || g_isChanger);
  TempDir dir;
  const std::string stem = dir.file("T");
  CODE4 code{};
  ASSERT_EQ(0, code4init(&code));
  DATA4 *data = d4create(&code, stem.c_str(), kFields, kTags);
  ASSERT_NE(nullptr, data);
  for (const char *k : {"apple", "fig", "pear"}) {
    d4appendBlank(data);
    f4assign(d4field(data, "KEYWORD"), k);
  }
  ASSERT_EQ(0, d4close(data));
  DATA4 *reader = d4open(&code, stem.c_str());
  ASSERT_NE(nullptr, reader);
  EXPECT_EQ("apple fig pear ", Walk(reader));

  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(StartWriter(stem, &pi, "QV_CHANGER_TABLE"));
  ASSERT_TRUE(AwaitFile(stem + ".1"));
  EXPECT_EQ("zebra pear ", Walk(reader));
  Touch(stem + ".GO");
  EXPECT_TRUE(AwaitFile(stem + ".2"));
  WaitForSingleObject(pi.hProcess, 10000);
  DWORD exitCode = 1;
  GetExitCodeProcess(pi.hProcess, &exitCode);
  EXPECT_EQ(0u, exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ("pear zebra ", Walk(reader));
  EXPECT_EQ(0, d4close(reader));
  code4initUndo(&code);
  for (const char *signal : {".1", ".GO", ".2"}) Os_Remove(stem + signal);
}

#endif
