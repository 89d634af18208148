# The package for Windows users: built from both builds, it holds the
# program (stripped), the help table and the read-me (with Windows line
# ends and the version of CMakeLists.txt), zipped the same way every time
# and checksummed. A second build of the program and the help table, in
# other folders and at another moment, must give the same bytes.
source "$(dirname "$0")/../env.sh"
cmake --build "$QV_BUILD/windows" --target package >/dev/null || exit 1
pkg="$QV_BUILD/windows/package"
cache="$QV_BUILD/windows/CMakeCache.txt"
version="$(sed -n 's/^QV_VERSION_TEXT:INTERNAL=//p' "$cache")"
epoch="$(sed -n 's/^QV_SOURCE_DATE_EPOCH:INTERNAL=//p' "$cache")"
status=0
echo "package: version $version, source date $epoch ($(date -u -d "@$epoch" +%F))"
python3 "$QV_ROOT/tests/package/check_package.py" "$pkg" "$version" "$epoch" \
  "$QV_BUILD/windows/Quorvane.exe" || status=1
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
if ! (cd "$pkg" && sha256sum --quiet -c Quorvane.zip.sha256); then
  echo "package: sha256sum -c fails"; status=1
fi
# The version from CMakeLists.txt in the program's resources: VERSIONINFO,
# the About box and the manifest.
rc="$(i686-w64-mingw32-windres -i "$pkg/Quorvane/Quorvane.exe" -O rc 2>/dev/null)"
major="${version%%.*}"; minor="${version#*.}"; minor="${minor%%.*}"
for want in "FILEVERSION $major, $minor, 0, 0" "VALUE \"FileVersion\", \"$version\"" \
    "LTEXT \"Quorvane version $version\"" \
    "name=\"\"Brimtoral.Quorvane\"\" version=\"\"$major.$minor.0.0\"\""; do
  if ! grep -qF "$want" <<<"$rc"; then
    echo "package: Quorvane.exe's resources lack: $want"; status=1
  fi
done
# Reproducible: the same sources built again elsewhere give the same bytes.
again="$QV_BUILD/package-again"
rm -rf "$again"
mkdir -p "$again/help"
sleep 1  # another second for anything that would take the time
"$QV_BUILD/native/helpbuild" --date-epoch "$epoch" "$QV_ROOT/resources/help/help.txt" \
  "$again/help" >/dev/null || status=1
SOURCE_DATE_EPOCH="$epoch" qv_configure "$again/windows" \
  -DCMAKE_TOOLCHAIN_FILE="$QV_ROOT/cmake/mingw-i686.cmake" \
  -DQV_HELP_DIR="$again/help" &&
  cmake --build "$again/windows" -j "$QV_JOBS" --target package >/dev/null || {
    echo "package: the second build failed"; exit 1; }
for f in Quorvane.zip Quorvane.zip.sha256 Quorvane/Quorvane.exe Quorvane/QUORHELP.DBF \
    Quorvane/QUORHELP.FPT Quorvane/ReadMe.txt; do
  if ! cmp -s "$pkg/$f" "$again/windows/package/$f"; then
    echo "package: $f differs between two builds"; status=1
  fi
done
[ $status -eq 0 ] && echo "package: two builds gave the same bytes;" \
  "Quorvane.zip with $(python3 -c 'import sys,zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))' "$pkg/Quorvane.zip") entries"
exit $status
