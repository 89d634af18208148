#!/usr/bin/env bash
# The program's own figures under Wine, at each number of records per
# section in QV_BENCH_SIZES (default "1000 10000 100000"; at most 100000):
# start-up beside Wine's notepad in the same run (to the visible main
# window, to the password prompt up, and to a main window with nothing
# left to paint); then per size, with the WWW and e-mail sections each
# holding that many records: login (from OK in the prompt to the WWW page
# shown with its list filled), the section switch (list filled, first
# record shown), a keyword choice, a changed page saved to the disk (with
# the move to the next record), a key typed into a password field (rated
# again, the status bar written) against one typed into another field, the
# program's peak working set and private bytes; and Edit, Find over nine
# sections of that many records with 1 KB memos, a text found nowhere and
# one in 1% of the records (from the click on Find until the result list
# is filled), beside reading the same .DBF and .FPT files in order, 1 MB a
# read. The program measured is the packaged one. The fill writes the
# tables through the engine directly (at 100,000 records the nine Find
# tables take about 1 GB). Prints the figures, then a table of each goal
# beside its figure and whether it is met; exits non-zero when the run
# itself failed.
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
sizes="${QV_BENCH_SIZES:-1000 10000 100000}"
if [ "${QV_BENCH_NO_BUILD:-}" = "" ]; then
  qv_build_native >/dev/null || exit 1
  qv_build_windows >/dev/null || exit 1
fi
qv_wine_prefix
qv_start_x || exit 1  # sets QV_XVFB_PID only when it started Xvfb
app="$QV_BUILD/bench-gui/app"
# The program as it is shipped: the package's, without its debug sections
# (Wine loads them with the image, and they would count among the private
# bytes).
cmake --build "$QV_BUILD/windows" --target package >/dev/null || exit 1
driver="$QV_BUILD/windows/e2e_driver.exe"
out="$QV_BUILD/bench-gui/figures.txt"
status=0
# Runs one driver case in the app folder, its figures appended to $out.
run_case() {
  wine "$driver" "$1" "$QV_WINAPP" "$QV_BUILD/bench-gui" 2>&1 | tr -d '\r' |
    tee -a "$out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
}
# A fresh app folder holding the packaged program.
fresh_app() {
  qv_app_folder "$app"
  cp "$QV_BUILD/windows/package/Quorvane/Quorvane.exe" "$app/"
}
fresh_app
: >"$out"
export QV_BENCH_RECORDS=1000
run_case bench-fill >/dev/null
run_case bench-startup
timeout 30 wineserver -w 2>/dev/null
for n in $sizes; do
  export QV_BENCH_RECORDS="$n"
  fresh_app
  echo "records=$n" | tee -a "$out"
  run_case bench-fill >/dev/null
  run_case bench
  timeout 30 wineserver -w 2>/dev/null
  run_case bench-find-fill >/dev/null
  run_case bench-find
  timeout 30 wineserver -w 2>/dev/null
done
rm -rf "$app"
[ -n "$QV_XVFB_PID" ] && qv_stop_x

# The goals beside the figures. A figure line is "name key=value ...".
echo
awk '
  function v(key,   i, kv) {
    for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) return kv[2] + 0 }
    return -1
  }
  function line(what, n, figure, unit, goal, ok) {
    printf "%-34s %8s %10.2f %-3s  %-34s %s\n", what, n, figure, unit, goal,
           goal == "-" ? "" : (ok ? "met" : "NOT met")
  }
  function findLine(what, n, figure, reads,   goal, ok) {
    goal = "-"; ok = 1
    if (n == 10000) { goal = "< 300 ms"; ok = figure < 300 }
    if (n == 100000) {
      goal = sprintf("<= 1000 ms and 2 x reads (%.0f)", 2 * reads)
      ok = figure <= 1000 && figure <= 2 * reads
    }
    line(what, n, figure, "ms", goal, ok)
  }
  /^startup_ms/ { win = v("window"); prompt = v("prompt"); painted = v("painted")
                  np = v("notepad") }
  /^notepad_memory_mb/ { npPrivate = v("private") }
  / records=/ { n = v("records") }
  /^login_ms/ { login[n] = v("median") }
  /^switch_ms/ { sw[n] = v("median"); swMax[n] = v("max") }
  /^keyword_ms/ { kw[n] = v("median"); kwMax[n] = v("max") }
  /^save_ms/ { save[n] = v("median") }
  /^typing_ms/ { typing[n] = v("password_median") }
  /^memory_mb/ { priv[n] = v("private"); peak[n] = v("peak") }
  /^find_nothing_ms/ { findNone[n] = v("median") }
  /^find_one_percent_ms/ { findSome[n] = v("median") }
  /^read_in_order_ms/ { reads[n] = v("median") }
  /^records=/ { split($1, kv, "="); sizes[++count] = kv[2] }
  END {
    printf "%-34s %8s %10s %-3s  %-34s %s\n", "figure", "records", "value", "",
           "goal", ""
    ratio = np > 0 ? painted / np : 0
    line("start-up, window", "-", win, "ms", "-", 1)
    line("start-up, prompt up", "-", prompt, "ms", "-", 1)
    line("start-up, painted with prompt up", "-", painted, "ms",
         sprintf("<= 1.1 x notepad (%.1f ms)", np), ratio <= 1.1)
    for (i = 1; i <= count; i++) {
      s = sizes[i]; ten = (s == 10000); big = (s == 100000)
      line("login to a ready window", s, login[s], "ms",
           big ? "<= 150 ms" : "-", !big || login[s] <= 150)
      goal = "-"; ok = 1
      if (ten) { goal = "< 25 ms"; ok = sw[s] < 25 }
      if (big && (10000 in sw)) {
        goal = sprintf("<= 10 x the 10k figure (%.1f)", 10 * sw[10000])
        ok = sw[s] <= 10 * sw[10000]
      }
      line("section switch, median", s, sw[s], "ms", goal, ok)
      line("section switch, max", s, swMax[s], "ms", "-", 1)
      line("keyword choice, median", s, kw[s], "ms",
           ten ? "< 5 ms" : "-", !ten || kw[s] < 5)
      line("keyword choice, max", s, kwMax[s], "ms",
           ten ? "<= 10 ms" : "-", !ten || kwMax[s] <= 10)
      line("page save, median", s, save[s], "ms",
           ten ? "< 30 ms" : "-", !ten || save[s] < 30)
      line("key in a password field, median", s, typing[s], "ms",
           ten ? "< 10 ms" : "-", !ten || typing[s] < 10)
      findLine("Find, found nowhere", s, findNone[s], reads[s])
      findLine("Find, found in 1%", s, findSome[s], reads[s])
      line("same files read in order", s, reads[s], "ms", "-", 1)
      goal = "-"; ok = 1
      if (ten) { goal = sprintf("<= notepad + 4 (%.1f)", npPrivate + 4)
                 ok = priv[s] <= npPrivate + 4 }
      if (big) { goal = sprintf("<= notepad + 16 (%.1f)", npPrivate + 16)
                 ok = priv[s] <= npPrivate + 16 }
      line("private bytes", s, priv[s], "MB", goal, ok)
      line("peak working set", s, peak[s], "MB", "-", 1)
    }
  }
' "$out"
exit $status
