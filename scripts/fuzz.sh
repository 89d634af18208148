#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each
# tests/fuzz/fuzz_<name> for SECONDS seconds on its seed corpus
# tests/fuzz/corpus/<name>/ (new inputs go to build/fuzz/work/<name>/).
# Fails when a target reports a finding (its input is kept as
# build/fuzz/work/<name>-crash-*).
#
# Usage: scripts/fuzz.sh SECONDS [TARGET...]
set -uo pipefail
source "$(dirname "$0")/env.sh"
seconds="${1:-60}"
shift || true
qv_fuzz_build || exit 1
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$QV_ROOT"/tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi
failed=0
for t in "${targets[@]}"; do
  qv_fuzz_run "$t" "$seconds" || failed=$((failed + 1))
done
[ $failed -eq 0 ]
