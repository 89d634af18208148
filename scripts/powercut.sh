#!/usr/bin/env bash
# The long form of the power-cut test: builds the native tree and checks the
# states cuts may leave in SEEDS workloads (default 20) of OPS operations
# each (default 300); the test command runs a short form.
# Usage: scripts/powercut.sh [SEEDS] [OPS]
set -euo pipefail
source "$(dirname "$0")/env.sh"
qv_build_native
QV_POWERCUT_SEEDS="${1:-20}" QV_POWERCUT_OPS="${2:-300}" QV_POWERCUT_TRIES=4 \
  QV_POWERCUT_RECOVERY="${QV_POWERCUT_RECOVERY:-2}" \
  QV_POWERCUT_INDEX_RECOVERY="${QV_POWERCUT_INDEX_RECOVERY:-16}" \
  "$QV_BUILD/native/storage_tests" --gtest_filter='PowerCut.*'
