# The Windows front-end tests again at 192 dots per inch, in a Wine prefix
# of its own (build/wineprefix-192dpi: Wine takes the DPI when its
# wineserver starts) on an X screen of its own, large enough for the main
# window at that size. Among them the live layout test (every figure from
# the real metrics), the check that nothing on a page overlaps, and the
# screenshots of every page and dialog, kept in
# build/windows/guitest/screenshots-192dpi beside the 96-DPI ones.
source "$(dirname "$0")/../env.sh"
export WINEPREFIX="$QV_BUILD/wineprefix-192dpi"
QV_WINE_DPI=192 qv_wine_prefix
unset DISPLAY
QV_XVFB_SCREEN=2048x1536x24 qv_start_x || exit 1
cd "$QV_BUILD/windows/guitest" || exit 1
rm -rf screenshots-192dpi
timeout 900 wine ./Quorvane.exe --gtest_brief=1 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
qv_stop_x
shots=$(ls screenshots-192dpi 2>/dev/null | wc -l)
echo "192 dpi: $shots screenshots in $QV_BUILD/windows/guitest/screenshots-192dpi"
exit "$status"
