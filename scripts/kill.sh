#!/usr/bin/env bash
# The long form of the kill test: builds the native tree and kills the
# writer COUNT times (default 500); the test command runs a short form.
# Usage: scripts/kill.sh [COUNT]
set -euo pipefail
source "$(dirname "$0")/env.sh"
qv_build_native
QV_KILL_COUNT="${1:-500}" "$QV_BUILD/native/host_tests" \
  --gtest_filter='KillTest.*'
