// The kill test's writer process and log, for POSIX (fork, SIGKILL) and
// for Windows (the test program started again as the writer, then
// TerminateProcess), so that the same test runs against the file layer
// each platform ships.
#include "tests/host/kill_process.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {
// The driver calls KillWriter_Start, then KillWriter_KillAfter, which ends the process held in
// g_writer and resets it, so one writer runs at a time. The KillLog functions run inside the
// writer and leave with an exit code on failure, which KillWriter_KillAfter reports as a writer
// that stopped by itself. A Windows writer inherits no memory, so its arguments travel on the
// command line to main; a forked one already has them.
PROCESS_INFORMATION g_writer = {};
std::string g_log;
// The log may already hold lines of earlier writers, so only growth past this size shows that the
// new one has begun.
uint64_t g_logSizeAtStart = 0;

uint64_t FileSize(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}
}  // namespace

bool KillWriter_Start(const std::string &table, const std::string &log,
                      unsigned seed, const std::string &prefix) {
  char self[MAX_PATH] = {};
  if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return false;
  std::string command = std::string("\"") + self + "\" --kill-writer \"" +
                        table + "\" \"" + log + "\" " + std::to_string(seed) +
                        " " + prefix;
  g_log = log;
  g_logSizeAtStart = FileSize(log);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  return CreateProcessA(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &g_writer) != 0;
}

std::string KillWriter_KillAfter(int ms) {
  // A new process takes a while to start: the moment counts from its first
  // logged step.
  for (int i = 0; i < 10000 && FileSize(g_log) == g_logSizeAtStart; ++i) {
    // The 1 ms wait paces the polling, about ten seconds at most, and ends it early when the
    // writer exits before logging anything.
    if (WaitForSingleObject(g_writer.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  std::string outcome;
  if (WaitForSingleObject(g_writer.hProcess, static_cast<DWORD>(ms)) ==
      WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(g_writer.hProcess, &code);
    outcome = "the writer stopped by itself: " + std::to_string(code);
  } else {
    TerminateProcess(g_writer.hProcess, 99);
    // TerminateProcess only starts the ending; without this wait the caller could open the table
    // while the writer still holds it.
    WaitForSingleObject(g_writer.hProcess, INFINITE);
  }
  CloseHandle(g_writer.hProcess);
  CloseHandle(g_writer.hThread);
  g_writer = PROCESS_INFORMATION{};
  return outcome;
}

intptr_t KillLog_Open(const std::string &path) {
  // Append access puts each write at the end of the file, and OPEN_EXISTING means the log must be
  // created before the writer starts.
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) std::_Exit(5);
  return reinterpret_cast<intptr_t>(h);
}

void KillLog_Line(intptr_t log, const std::string &text) {
  HANDLE h = reinterpret_cast<HANDLE>(log);
  const std::string line = text + "\n";
  DWORD put = 0;
  if (!WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &put,
                 nullptr) ||
      put != line.size() || !FlushFileBuffers(h))
    std::_Exit(3);
}

// The test program, or the writer it starts.
int main(int argc, char **argv) {
  // Checked before GoogleTest starts; KillTest_Writer does not return, so the writer process never
  // goes on to run the tests.
  if (argc == 6 && std::strcmp(argv[1], "--kill-writer") == 0)
    KillTest_Writer(argv[2], argv[3],
                    static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)),
                    argv[5]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
pid_t g_writer = -1;
}

bool KillWriter_Start(const std::string &table, const std::string &log,
                      unsigned seed, const std::string &prefix) {
  g_writer = fork();
  if (g_writer == 0) KillTest_Writer(table, log, seed, prefix);
  return g_writer > 0;
}

std::string KillWriter_KillAfter(int ms) {
  usleep(static_cast<useconds_t>(ms) * 1000);
  // Needs a successful KillWriter_Start: with g_writer at -1, kill would signal every process this
  // one may signal.
  kill(g_writer, SIGKILL);
  int status = 0;
  waitpid(g_writer, &status, 0);
  g_writer = -1;
  // A writer that had already exited is not affected by the signal and keeps its own status: exit
  // code 5 gives "the writer stopped by itself: 5".
  if (WIFSIGNALED(status)) return "";
  return "the writer stopped by itself: " + std::to_string(WEXITSTATUS(status));
}

intptr_t KillLog_Open(const std::string &path) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) std::_Exit(5);
  return fd;
}

void KillLog_Line(intptr_t log, const std::string &text) {
  const std::string line = text + "\n";
  if (write(static_cast<int>(log), line.data(), line.size()) !=
      static_cast<ssize_t>(line.size()))
    std::_Exit(3);
  // This also brings the new file size to the disk, which is needed to read the appended line
  // back.
  fdatasync(static_cast<int>(log));
}
#endif
