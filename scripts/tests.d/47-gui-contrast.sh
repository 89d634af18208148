# The Windows front-end tests again under a dark high-contrast colour
# scheme, in a Wine prefix of its own (build/wineprefix-contrast) on an X
# screen of its own. The scheme is pinned in the prefix's registry below,
# with visual styles off (as Windows has them in high contrast) and font
# smoothing off (so that every pixel of text is a system colour). With
# QV_HIGH_CONTRAST=1 the colour test checks every pixel the main window
# draws; the screenshots of every page and dialog are kept in
# build/windows/guitest/screenshots-contrast.
source "$(dirname "$0")/../env.sh"
export WINEPREFIX="$QV_BUILD/wineprefix-contrast"
qv_wine_prefix

# A dark high-contrast scheme after Windows' High Contrast Black: a black
# face and window, white text, grey edges (none of them the light grey of
# old, so that a colour of the program's own shows).
scheme="$(mktemp --suffix=.reg)"
cat >"$scheme" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Control Panel\Colors]
"ActiveBorder"="128 128 128"
"ActiveTitle"="128 0 128"
"AppWorkSpace"="0 0 0"
"Background"="0 0 0"
"ButtonAlternateFace"="0 0 0"
"ButtonDkShadow"="96 96 96"
"ButtonFace"="0 0 0"
"ButtonHilight"="224 224 224"
"ButtonLight"="160 160 160"
"ButtonShadow"="128 128 128"
"ButtonText"="255 255 255"
"GradientActiveTitle"="128 0 128"
"GradientInactiveTitle"="0 128 0"
"GrayText"="0 255 0"
"Hilight"="128 0 128"
"HilightText"="255 255 255"
"HotTrackingColor"="128 128 255"
"InactiveBorder"="128 128 128"
"InactiveTitle"="0 128 0"
"InactiveTitleText"="255 255 255"
"InfoText"="255 255 255"
"InfoWindow"="0 0 0"
"Menu"="0 0 0"
"MenuBar"="0 0 0"
"MenuHilight"="128 0 128"
"MenuText"="255 255 255"
"Scrollbar"="0 0 0"
"TitleText"="255 255 255"
"Window"="0 0 0"
"WindowFrame"="255 255 255"
"WindowText"="255 255 255"

[HKEY_CURRENT_USER\Control Panel\Accessibility\HighContrast]
"Flags"="127"
"High Contrast Scheme"="High Contrast Black"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"FontSmoothing"="0"

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]
"ThemeActive"="0"
REG
if ! qv_wine_user_has 'Control Panel\\Colors' '"ButtonHilight"="224 224 224"' ||
   ! qv_wine_user_has 'Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager' '"ThemeActive"="0"'; then
  echo "== Wine prefix colours: the high-contrast scheme"
  wine regedit /S "$(winepath -w "$scheme")" >/dev/null 2>&1 || true
  wineserver -w || true
fi
rm -f "$scheme"

unset DISPLAY
QV_XVFB_SCREEN=2048x1536x24 qv_start_x || exit 1
cd "$QV_BUILD/windows/guitest" || exit 1
rm -rf screenshots-contrast
QV_HIGH_CONTRAST=1 QV_SCREENSHOTS=screenshots-contrast \
  timeout 900 wine ./Quorvane.exe --gtest_brief=1 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
qv_stop_x
shots=$(ls screenshots-contrast 2>/dev/null | wc -l)
echo "high contrast: $shots screenshots in $QV_BUILD/windows/guitest/screenshots-contrast"
exit "$status"
