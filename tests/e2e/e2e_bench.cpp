// The benchmark's shared helpers (tests/e2e/e2e_bench.h).
#include "tests/e2e/e2e_bench.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

int Bench_Records() {
  const char *text = std::getenv("QV_BENCH_RECORDS");
  // Text without leading digits gives 0 and so the default. "250" gives 250, while "100001" is
  // over the limit and gives 10000.
  const long n = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return n >= 1 && n <= BENCH_RECORDS_MAX ? static_cast<int>(n) : 10000;
}

double Bench_NowMs() {
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

double Bench_Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  // Four figures give index 2, the third smallest. v is a copy, so sorting leaves the caller's
  // order alone.
  return v[v.size() / 2];
}

double Bench_Max(const std::vector<double> &v) {
  return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

double Bench_ReadInOrder(const std::vector<std::string> &files, double *bytes) {
  // Allocated before the clock starts, so that its cost stays out of the figure.
  std::vector<char> buffer(1 << 20);
  *bytes = 0;
  const double start = Bench_NowMs();
  for (const std::string &path : files) {
    // Sharing for writing lets a file be read while another process holds it open for writing.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    DWORD got = 0;
    while (ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                    nullptr) &&
           got > 0)
      *bytes += got;
    CloseHandle(h);
  }
  return Bench_NowMs() - start;
}
