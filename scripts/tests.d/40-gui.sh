# Windows front-end tests, in-process under Wine and Xvfb: first the
# front-end layer's own (front_tests.exe, linked without app/: the session's
# states with a window of its own), then the real main window, pages and
# dialogs driven on the GUI thread (guitest/Quorvane.exe), at 96 dots per
# inch (45-gui-192dpi runs them again at 192). Screenshots the tests take
# are kept in build/windows/guitest/screenshots.
source "$(dirname "$0")/../env.sh"
# The committed icon is the one its pixel text gives.
icon_check="$(mktemp)"
python3 "$QV_ROOT/tools/icon_build.py" "$QV_ROOT/resources/icon.txt" "$icon_check"
if ! cmp -s "$icon_check" "$QV_ROOT/resources/Quorvane.ico"; then
  rm -f "$icon_check"
  echo "resources/Quorvane.ico does not match resources/icon.txt:" \
    "run tools/icon_build.py resources/icon.txt resources/Quorvane.ico"
  exit 1
fi
rm -f "$icon_check"
echo "icon: resources/Quorvane.ico matches resources/icon.txt"

# On an X screen of its own, large enough for the main window moved to a
# 192-DPI screen (the DPI tests send it there): the prefix's wineserver is
# ended first, so that none of its programs stays on the other screen.
qv_wine_prefix
wineserver -k 2>/dev/null || true
unset DISPLAY
QV_XVFB_SCREEN=2048x1536x24 qv_start_x || exit 1
cd "$QV_BUILD/windows" || exit 1
timeout 300 wine ./front_tests.exe --gtest_brief=1 2>&1 | tr -d '\r'
front=${PIPESTATUS[0]}
cd "$QV_BUILD/windows/guitest" || exit 1
timeout 900 wine ./Quorvane.exe --gtest_brief=1 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
[ "$front" -ne 0 ] && status=$front
qv_stop_x
exit "$status"
