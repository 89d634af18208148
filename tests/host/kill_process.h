// The platform side of the kill test: the writer's process, started and
// killed at a random moment (SIGKILL on POSIX, TerminateProcess on
// Windows), and its log, each line on the disk before the next step.
#ifndef QUORVANE_TESTS_HOST_KILL_PROCESS_H
#define QUORVANE_TESTS_HOST_KILL_PROCESS_H

#include <cstdint>
#include <string>

// The writer (kill_test.cpp): runs operations on table, logging them to
// log, until it is killed.
[[noreturn]] void KillTest_Writer(const std::string &table,
                                  const std::string &log, unsigned seed,
                                  const std::string &prefix);

// Starts KillTest_Writer in a process of its own; false when it could not
// be started.
bool KillWriter_Start(const std::string &table, const std::string &log,
                      unsigned seed, const std::string &prefix);
// Waits about ms milliseconds and kills the writer; "" when the kill ended
// it, otherwise how it had ended by itself.
std::string KillWriter_KillAfter(int ms);

// Opens the log for appending; ends the process when it cannot.
intptr_t KillLog_Open(const std::string &path);
// Appends text and a line end and flushes them to the disk; ends the
// process when it cannot.
void KillLog_Line(intptr_t log, const std::string &text);

#endif
