#!/usr/bin/env bash
# Builds the benchmarks without sanitizers, optimised (build/bench), and
# runs the table engine benchmark against SQLite (each line the same work on
# both sides, with the ratio), then the index benchmark. Arguments go to the
# table engine benchmark (record counts; default 1000 100000 1000000, which
# needs about 8 GB of temporary space at the largest), with a Find over nine
# tables of QV_FIND_BENCH_RECORDS records each (default 100000, about 2 GB;
# 0 leaves it out) against reading their files in order;
# QV_INDEX_BENCH_SIZES sets the index benchmark's record counts (default
# 1000 100000 1000000; it checks the free disk space first); then the
# password report over 9 sections x 10,000 records with a 1 GB breach list
# (QV_REPORT_BENCH_ARGS: records per section and list megabytes); then the
# CSV import against appending the same records through the engine
# (QV_IMPORT_BENCH_ROWS, default 10000).
set -euo pipefail
source "$(dirname "$0")/env.sh"
qv_configure "$QV_BUILD/bench" -DQV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$QV_BUILD/bench" -j "$QV_JOBS" --target engine_bench index_bench \
  report_bench import_bench
"$QV_BUILD/bench/engine_bench" "$@"
# shellcheck disable=SC2086
"$QV_BUILD/bench/index_bench" ${QV_INDEX_BENCH_SIZES:-}
# shellcheck disable=SC2086
"$QV_BUILD/bench/report_bench" ${QV_REPORT_BENCH_ARGS:-}
# shellcheck disable=SC2086
"$QV_BUILD/bench/import_bench" ${QV_IMPORT_BENCH_ROWS:-}
