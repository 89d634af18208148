#!/usr/bin/env bash
# Builds both builds and runs every test tier: each scripts/tests.d/*.sh in
# order. Every tier prints its runner's summary; the last line counts the
# tiers that passed and failed, and the exit status is non-zero when any
# tier failed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh" || { echo "setup failed"; exit 1; }
source "$here/env.sh"

qv_build_native || { echo "native build failed"; echo "0 passed, 1 failed"; exit 1; }
qv_build_windows || { echo "windows build failed"; echo "0 passed, 1 failed"; exit 1; }

qv_wine_prefix
qv_start_x || { echo "0 passed, 1 failed"; exit 1; }
trap qv_stop_x EXIT

passed=0
failed=0
failed_names=()
for tier in "$here"/tests.d/*.sh; do
  name="$(basename "$tier" .sh)"
  echo
  echo "==== tier $name"
  if bash "$tier"; then
    passed=$((passed + 1))
    echo "==== tier $name: passed"
  else
    failed=$((failed + 1))
    failed_names+=("$name")
    echo "==== tier $name: FAILED"
  fi
done
echo
[ $failed -eq 0 ] || echo "failed tiers: ${failed_names[*]}"
echo "tiers: $passed passed, $failed failed"
[ $failed -eq 0 ]
