// The timing checkpoints of a build configured with -DQV_TRACE=ON.
#include "base/trace_win.h"

#ifdef QV_TRACE

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct TraceLog {
  bool opened = false;
  std::FILE *file = nullptr;
  double startAge = 0;  // the process's age at the first mark, in ms
  double startCounter = 0;
  double lastAge = 0;  // the age at the mark before
};
TraceLog g_log;

// Milliseconds of the system clock (100-nanosecond units since 1601).
double FileTimeMs(const FILETIME &t) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  return static_cast<double>(v.QuadPart) / 10000.0;
}

// Milliseconds of the performance counter, the finer clock.
double CounterMs() {
  LARGE_INTEGER frequency, now;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0)
    return 0;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

void Trace_Open() {
  g_log.opened = true;
  const char *path = std::getenv("QV_TRACE_LOG");
  if (path == nullptr || path[0] == '\0') return;
  g_log.file = std::fopen(path, "a");
  g_log.startCounter = CounterMs();
  FILETIME created, exited, kernel, user, now;
  GetSystemTimeAsFileTime(&now);
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
    g_log.startAge = FileTimeMs(now) - FileTimeMs(created);
}

}  // namespace

void Trace_Mark(const char *label) {
  if (!g_log.opened) Trace_Open();
  if (g_log.file == nullptr) return;
  const double age = g_log.startAge + CounterMs() - g_log.startCounter;
  std::fprintf(g_log.file, "%-28s %9.2f %8.2f\n", label, age,
               age - g_log.lastAge);
  std::fflush(g_log.file);
  g_log.lastAge = age;
}

#endif
