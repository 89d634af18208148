// What the benchmark's cases share (scripts/bench_gui.sh): the clock, the
// median, the number of records per section of this run, and the plain
// in-order read the Find figure is set against.
#ifndef QUORVANE_TESTS_E2E_E2E_BENCH_H
#define QUORVANE_TESTS_E2E_E2E_BENCH_H

#include <string>
#include <vector>

// The benchmark's records per section: the environment's QV_BENCH_RECORDS,
// 10,000 when it is unset or no count from 1 to BENCH_RECORDS_MAX (the
// keywords number their records in five digits, so that the list's order
// is their number's).
enum { BENCH_RECORDS_MAX = 100000 };
int Bench_Records();

// The performance counter in milliseconds.
double Bench_NowMs();
// The middle figure of v (the upper one of an even count); -1 when empty.
double Bench_Median(std::vector<double> v);
// The largest figure of v; -1 when empty.
double Bench_Max(const std::vector<double> &v);

// Reads each of files (Windows paths) from its start to its end, 1 MB a
// read, as the quickest reader of the same bytes would; the milliseconds
// taken, -1 when a file could not be read. *bytes receives what was read.
double Bench_ReadInOrder(const std::vector<std::string> &files, double *bytes);

#endif
