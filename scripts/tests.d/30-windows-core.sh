# The same core tests, built with mingw and run under Wine; then the short
# form of the kill test against the Win32 file layer (a writer killed with
# TerminateProcess 40 times; scripts/kill.sh 500 wine is the long form).
source "$(dirname "$0")/../env.sh"
qv_wine_prefix
cd "$QV_BUILD/windows" || exit 1
status=0
for t in storage_tests logic_tests; do
  wine ./$t.exe --gtest_brief=1 2>&1 | tr -d '\r'
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
QV_KILL_COUNT=40 timeout 600 wine ./kill_tests.exe --gtest_brief=1 2>&1 |
  tr -d '\r'
kill_status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && [ "$kill_status" -eq 0 ]
