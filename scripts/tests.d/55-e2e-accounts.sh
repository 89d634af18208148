# End-to-end case of the user accounts under Wine and Xvfb: e2e_driver.exe
# makes two accounts, sets options, deletes one, restarts, deletes the last
# and sets up a new first account; tests/e2e/accounts_check.py then reads
# the registry with dbfread. Screenshots go to build/e2e-accounts/screenshots.
# About fifteen seconds.
source "$(dirname "$0")/../env.sh"
qv_wine_prefix
qv_start_x || exit 1  # sets QV_XVFB_PID only when it started Xvfb
work="$QV_BUILD/e2e-accounts"
app="$work/app"
shots="$work/screenshots"
qv_app_folder "$app"
winapp="$QV_WINAPP"
rm -rf "$shots"
mkdir -p "$shots"
# To a file, not a pipe (a program left running would hold a pipe open).
timeout 300 wine "$QV_BUILD/windows/e2e_driver.exe" accounts-delete "$winapp" \
  "$shots" >"$work/accounts-delete.log" 2>&1
status=$?
tr -d '\r' <"$work/accounts-delete.log"
qv_end_wine_programs
if [ "$status" -eq 0 ]; then
  /usr/bin/python3 "$QV_ROOT/tests/e2e/accounts_check.py" "$app"
  status=$?
fi
echo "e2e accounts: $([ "$status" -eq 0 ] && echo passed || echo failed);" \
  "screenshots in $shots"
[ -n "$QV_XVFB_PID" ] && qv_stop_x
exit "$status"
