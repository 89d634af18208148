# The package for Windows users: built from both builds, it holds the
# program, the help table and the read-me (with Windows line ends).
source "$(dirname "$0")/../env.sh"
cmake --build "$QV_BUILD/windows" --target package >/dev/null || exit 1
pkg="$QV_BUILD/windows/package"
status=0
for f in Quorvane.exe QUORHELP.DBF QUORHELP.FPT ReadMe.txt; do
  if [ ! -s "$pkg/Quorvane/$f" ]; then
    echo "package: $f missing"; status=1
  fi
  if ! (cd "$pkg" && cmake -E tar tf Quorvane.zip) | grep -qx "Quorvane/$f"; then
    echo "package: $f not in Quorvane.zip"; status=1
  fi
done
if ! cmp -s "$QV_BUILD/native/help/QUORHELP.DBF" "$pkg/Quorvane/QUORHELP.DBF"; then
  echo "package: the help table differs from the one built"; status=1
fi
lf=$(tr -d '\r' < "$pkg/Quorvane/ReadMe.txt" | wc -l)
crlf=$(grep -c $'\r$' "$pkg/Quorvane/ReadMe.txt")
if [ "$lf" -ne "$crlf" ]; then
  echo "package: ReadMe.txt has lines without CR LF"; status=1
fi
if ! grep -q "SCRAMBLED, NOT ENCRYPTED" "$pkg/Quorvane/ReadMe.txt"; then
  echo "package: ReadMe.txt lacks the scrambling note"; status=1
fi
[ $status -eq 0 ] && echo "package: Quorvane.zip with $(cd "$pkg" && cmake -E tar tf Quorvane.zip | wc -l) entries"
exit $status
