#!/usr/bin/env bash
# The long form of the kill test: builds the tree and kills the writer
# COUNT times (default 500); the test command runs a short form. With
# "wine" the writer is the mingw build, killed under Wine with
# TerminateProcess (the Win32 file layer); otherwise the native build,
# killed with SIGKILL.
# Usage: scripts/kill.sh [COUNT] [native|wine]
set -euo pipefail
source "$(dirname "$0")/env.sh"
count="${1:-500}"
if [ "${2:-native}" = wine ]; then
  qv_build_native
  qv_build_windows
  qv_wine_prefix
  cd "$QV_BUILD/windows"
  QV_KILL_COUNT="$count" wine ./kill_tests.exe 2>&1 | tr -d '\r'
  exit "${PIPESTATUS[0]}"
fi
qv_build_native
QV_KILL_COUNT="$count" "$QV_BUILD/native/host_tests" \
  --gtest_filter='KillTest.*'
