# End-to-end cases of the section tables under Wine and Xvfb: files damaged
# or write-protected while the program was closed (a memo file without its
# block size, the WWW table write-protected, a damaged tag expression, a WWW
# table that is no table and a missing one), an account whose tables cannot
# be made, the program killed while a page is typed, and an account folder
# copied back from an earlier copy beside the journal a killed writer left
# (kept aside at the open and told once). Each case runs in
# a folder of its own; tests/e2e/sections_check.py then reads the tables
# with dbfread and the tags with Perl's index_dump. Screenshots go to
# build/e2e-sections/screenshots. About forty seconds.
source "$(dirname "$0")/../env.sh"
qv_wine_prefix
qv_start_x || exit 1  # sets QV_XVFB_PID only when it started Xvfb
work="$QV_BUILD/e2e-sections"
app="$work/app"
shots="$work/screenshots"
qv_app_folder "$app"
winapp="$QV_WINAPP"
rm -rf "$shots"
mkdir -p "$shots"
passed=0
failed=0
for case in memo-damaged save-fails index-misfit unopenable \
  account-incomplete killed-typing restored-copy; do
  # To a file, not a pipe (a program left running would hold a pipe open).
  timeout 300 wine "$QV_BUILD/windows/e2e_driver.exe" "sections-$case" \
    "$winapp" "$shots" >"$work/$case.raw" 2>&1
  status=$?
  tr -d '\r' <"$work/$case.raw" | tee "$work/$case.log"
  qv_end_wine_programs
  if [ "$status" -eq 0 ] &&
    /usr/bin/python3 "$QV_ROOT/tests/e2e/sections_check.py" "$case" \
      "$app/sections-$case" "$work/$case.log"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
echo "e2e sections: $passed cases passed, $failed failed; screenshots in $shots"
[ -n "$QV_XVFB_PID" ] && qv_stop_x
[ "$failed" -eq 0 ]
