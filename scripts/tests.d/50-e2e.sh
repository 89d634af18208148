# End-to-end under Wine and Xvfb: tests/e2e/e2e_driver.exe starts
# Quorvane.exe in a fresh app folder and uses it from another process; after
# each case tests/e2e/check_tables.py reads the tables with dbfread. The
# case www-index-loop logs in with a WWW index whose leaves loop; the case
# keeper-flow copies a password, locks, unlocks, finds a note and edits it; the
# case move-in imports a Bitwarden file through the chooser and the preview,
# exports the account, and restores the backup a lock made. The
# cases run one after another (one copy per Wine prefix). Screenshots of the
# window go to build/e2e/screenshots. About twenty seconds, and some fifty
# more for the thirteen registry cases. The Debian
# python3 runs the checker, as python3-dbfread is installed for it.
source "$(dirname "$0")/../env.sh"
qv_wine_prefix
qv_start_x || exit 1  # sets QV_XVFB_PID only when it started Xvfb
e2e="$QV_BUILD/e2e"
app="$e2e/app"
shots="$e2e/screenshots"
qv_app_folder "$app" help
winapp="$QV_WINAPP"
rm -rf "$shots"
mkdir -p "$shots"
passed=0
failed=0
# The registry cases: a damaged Accounts.dbf or Master.dbf at start-up,
# each in a folder of its own below the app folder.
registry_cases=""
for file in accounts master; do
  for damage in truncated garbage empty readonly held-open; do
    registry_cases="$registry_cases $file-$damage"
  done
  registry_cases="$registry_cases $file-cut-record"
done
registry_cases="$registry_cases accounts-cut-record-no-master"
for case in first-start restart-login second-copy close-box-edit \
  www-index-loop keeper-flow move-in $registry_cases; do
  # The output goes to a file, not a pipe: a program the case left running
  # holds the pipe open, and the pipe's reader would wait for it forever.
  timeout 300 wine "$QV_BUILD/windows/e2e_driver.exe" "$case" "$winapp" "$shots" \
    >"$e2e/$case.log" 2>&1
  status=$?
  tr -d '\r' <"$e2e/$case.log"
  # Wait for every process of the prefix (the program among them) to end;
  # one still waiting on a dialog no one answers is ended.
  qv_end_wine_programs
  if [ "$status" -eq 0 ] && /usr/bin/python3 "$QV_ROOT/tests/e2e/check_tables.py" "$case" "$app"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
echo "e2e: $passed cases passed, $failed failed; screenshots in $shots"
[ -n "$QV_XVFB_PID" ] && qv_stop_x
[ "$failed" -eq 0 ]
