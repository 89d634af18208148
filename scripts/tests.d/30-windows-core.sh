# The same core tests, built with mingw and run under Wine.
source "$(dirname "$0")/../env.sh"
qv_wine_prefix
cd "$QV_BUILD/windows" && wine ./core_tests.exe --gtest_brief=1 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
