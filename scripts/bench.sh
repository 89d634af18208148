#!/usr/bin/env bash
# Builds the benchmarks without sanitizers, optimised (build/bench), and
# runs the table engine benchmark against SQLite. Arguments go to the
# benchmark (record counts; default 1000 100000).
set -euo pipefail
source "$(dirname "$0")/env.sh"
qv_configure "$QV_BUILD/bench" -DQV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$QV_BUILD/bench" -j "$QV_JOBS" --target engine_bench
"$QV_BUILD/bench/engine_bench" "$@"
