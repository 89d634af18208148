# The libFuzzer targets, each for a bounded time (clang build in
# build/fuzz): the table target 60 s, others 20 s unless listed below.
# About 1.5 minutes with the table target and one more.
source "$(dirname "$0")/../env.sh"
declare -A seconds=([fuzz_table]=60)
qv_fuzz_build || exit 1
failed=0
for src in "$QV_ROOT"/tests/fuzz/fuzz_*.cpp; do
  t="$(basename "$src" .cpp)"
  qv_fuzz_run "$t" "${seconds[$t]:-20}" || failed=$((failed + 1))
done
echo "fuzz: $failed target(s) with findings"
[ $failed -eq 0 ]
