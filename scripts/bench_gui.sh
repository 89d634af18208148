#!/usr/bin/env bash
# The program's own figures under Wine: the time from starting Quorvane.exe
# to its visible main window beside Wine's notepad in the same run, a
# section switch with 10,000 records (list filled, first record shown), a
# keyword choice among them, a changed page saved to the disk (with the
# move to the next record), one password strength estimate and a key typed
# into a password field (rated again, the status bar written) against one
# typed into another field, and the program's peak working set and private
# bytes with them (the program measured is the packaged one); then Edit,
# Find over nine sections of 10,000 records with 1 KB memos, a text found
# nowhere and one in 1% of the records (timed from the click on Find until
# the result list is filled). Goals: start-up no slower than notepad's,
# private bytes with the 10,000 records at most notepad's plus 4 MB, switch
# under 25 ms, keyword choice under 5 ms median and 10 ms at most, page save
# under 30 ms, a key in a password field under 10 ms median, each search
# under 300 ms. Prints the figures and whether each goal is met; exits
# non-zero when the run itself failed.
#
# Where the program's own time goes: configure build/windows with
# -DQV_TRACE=ON (cmake -S . -B build/windows -DQV_TRACE=ON) and run this
# with QV_TRACE_LOG=trace.log; each Quorvane.exe started appends its
# checkpoints (base/trace_win.h: the process's age at main and at the
# visible window, the steps of a switch and of a keyword choice) to
# trace.log in the app folder, build/bench-gui/app.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
if [ "${QV_BENCH_NO_BUILD:-}" = "" ]; then
  qv_build_native >/dev/null || exit 1
  qv_build_windows >/dev/null || exit 1
fi
qv_wine_prefix
qv_start_x || exit 1  # sets QV_XVFB_PID only when it started Xvfb
app="$QV_BUILD/bench-gui/app"
qv_app_folder "$app"
# The program as it is shipped: the package's, without its debug sections
# (Wine loads them with the image, and they would count among the private
# bytes).
cmake --build "$QV_BUILD/windows" --target package >/dev/null || exit 1
cp "$QV_BUILD/windows/package/Quorvane/Quorvane.exe" "$app/"
winapp="$QV_WINAPP"
driver="$QV_BUILD/windows/e2e_driver.exe"
out="$QV_BUILD/bench-gui/figures.txt"
status=0
wine "$driver" bench-fill "$winapp" "$QV_BUILD/bench-gui" 2>&1 | tr -d '\r' || status=1
wine "$driver" bench "$winapp" "$QV_BUILD/bench-gui" 2>&1 | tr -d '\r' | tee "$out"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
timeout 30 wineserver -w 2>/dev/null
wine "$driver" bench-find-fill "$winapp" "$QV_BUILD/bench-gui" 2>&1 | tr -d '\r' || status=1
wine "$driver" bench-find "$winapp" "$QV_BUILD/bench-gui" 2>&1 | tr -d '\r' | tee -a "$out"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
timeout 30 wineserver -w 2>/dev/null
[ -n "$QV_XVFB_PID" ] && qv_stop_x

awk '
  /^startup_ms/ { split($4, r, "="); ok = (r[2] + 0 <= 1.0);
                  print "goal start-up no slower than notepad: " (ok ? "met" : "NOT met") " (" r[2] "x)" }
  /^switch_ms/  { split($2, m, "="); ok = (m[2] + 0 < 25);
                  print "goal switch under 25 ms: " (ok ? "met" : "NOT met") " (" m[2] " ms)" }
  /^keyword_ms/ { split($2, m, "="); split($3, x, "=");
                  ok = (m[2] + 0 < 5);
                  print "goal keyword choice under 5 ms median: " (ok ? "met" : "NOT met") " (" m[2] " ms)"
                  ok = (x[2] + 0 <= 10);
                  print "goal keyword choice at most 10 ms: " (ok ? "met" : "NOT met") " (" x[2] " ms)" }
  /^save_ms/    { split($2, m, "="); ok = (m[2] + 0 < 30);
                  print "goal page save under 30 ms: " (ok ? "met" : "NOT met") " (" m[2] " ms)" }
  /^typing_ms/  { split($2, m, "="); ok = (m[2] + 0 < 10);
                  print "goal a key in a password field under 10 ms median: " (ok ? "met" : "NOT met") " (" m[2] " ms)" }
  /^find_/      { split($2, m, "="); ok = (m[2] + 0 < 300);
                  print "goal " $1 " under 300 ms: " (ok ? "met" : "NOT met") " (" m[2] " ms)" }
  /^peak_working_set_mb/ { q = $4; sub(/\)$/, "", q);
                  n = $7; sub(/\)$/, "", n);
                  ok = (q + 0 <= n + 4);
                  print "goal private bytes at most notepad plus 4 MB: " (ok ? "met" : "NOT met") " (" q " MB against " n " + 4)" }
' "$out"
exit $status
