# Windows front-end tests, in-process under Wine and Xvfb: the real main
# window, pages and dialogs driven on the GUI thread (guitest/Quorvane.exe).
# Screenshots the tests take are kept in build/windows/guitest/screenshots.
source "$(dirname "$0")/../env.sh"
qv_wine_prefix
started_x=""
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  qv_start_x || exit 1
  started_x=1
fi
cd "$QV_BUILD/windows/guitest" || exit 1
timeout 900 wine ./Quorvane.exe --gtest_brief=1 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
[ -n "$started_x" ] && qv_stop_x
exit "$status"
