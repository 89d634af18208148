#!/usr/bin/env bash
# Builds Quorvane.exe and starts it under Wine from an app folder that
# survives rebuilds ($QUORVANE_HOME, by default ~/.local/share/quorvane).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
source "$here/env.sh"
qv_build_native
qv_build_windows
app="${QUORVANE_HOME:-$HOME/.local/share/quorvane}"
mkdir -p "$app"
echo "== installing into $app"
cp "$QV_BUILD/windows/Quorvane.exe" "$app/"
for f in QUORHELP.DBF QUORHELP.FPT; do
  [ -f "$QV_BUILD/native/help/$f" ] && cp "$QV_BUILD/native/help/$f" "$app/"
done
qv_wine_prefix
if [ -z "${DISPLAY:-}" ]; then
  echo "== no DISPLAY: starting Xvfb"
  qv_start_x
fi
echo "== starting Quorvane.exe"
cd "$app"
exec wine "$app/Quorvane.exe"
