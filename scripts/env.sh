# Shared by the run, test and benchmark scripts: build folders, the Wine
# prefix and an X display for Wine.
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QV_BUILD="${QV_BUILD:-$QV_ROOT/build}"
QV_JOBS="${QV_JOBS:-$(nproc)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32

qv_configure() {  # folder, extra cmake arguments...
  local dir="$1"; shift
  cmake -S "$QV_ROOT" -B "$dir" -G Ninja -DQV_ZXCVBN_DIR="$QV_BUILD/zxcvbn" \
    "$@" >/dev/null
}

qv_build_native() {
  echo "== native build"
  qv_configure "$QV_BUILD/native" -DQV_SANITIZE=ON
  cmake --build "$QV_BUILD/native" -j "$QV_JOBS"
}

qv_build_windows() {
  echo "== windows build (i686-w64-mingw32)"
  qv_configure "$QV_BUILD/windows" \
    -DCMAKE_TOOLCHAIN_FILE="$QV_ROOT/cmake/mingw-i686.cmake" \
    -DQV_HELP_DIR="$QV_BUILD/native/help"
  cmake --build "$QV_BUILD/windows" -j "$QV_JOBS"
}

# Wine's own fonts (Debian's fonts-wine), which this Wine does not load
# from where the package puts them.
QV_WINE_FONTS="${QV_WINE_FONTS:-/usr/share/wine/fonts}"

# Pins the fonts of prefix $WINEPREFIX: Wine's own fonts are copied into
# its C:\windows\Fonts, where Wine looks for the faces its registry names
# ("MS Sans Serif" is sserife.fon, "MS Shell Dlg" is Tahoma), so that the
# dialogs get those faces and not whatever else the machine has (without
# them "MS Sans Serif" becomes DejaVu Sans, base units 7 x 13 for 6 x 13).
# Idempotent, and applied to prefixes made before as well: a file that is
# missing or differs is copied again. Says what it did.
qv_wine_fonts() {
  local dest="$WINEPREFIX/drive_c/windows/Fonts" f n=0 total=0
  if [ ! -f "$QV_WINE_FONTS/sserife.fon" ]; then
    echo "== Wine prefix fonts: $QV_WINE_FONTS has no sserife.fon" \
      "(install fonts-wine); dialogs take the machine's fonts"
    return 0
  fi
  mkdir -p "$dest"
  for f in "$QV_WINE_FONTS"/*.fon "$QV_WINE_FONTS"/*.ttf; do
    [ -f "$f" ] || continue
    total=$((total + 1))
    cmp -s "$f" "$dest/${f##*/}" && continue
    cp "$f" "$dest/" && chmod 0644 "$dest/${f##*/}" && n=$((n + 1))
  done
  if [ $n -gt 0 ]; then
    echo "== Wine prefix fonts: $n of $total copied from $QV_WINE_FONTS"
  fi
}

# Whether the prefix's user.reg holds the line $2 in key $1 (as the file
# writes it: backslashes doubled, e.g. 'Software\\Wine' and
# '"Version"="win10"').
qv_wine_user_has() {
  QV_REG_KEY="[$1]" QV_REG_LINE="$2" awk '
    BEGIN { key = ENVIRON["QV_REG_KEY"]; want = ENVIRON["QV_REG_LINE"] }
    /^\[/ { inside = (index($0, key " ") == 1 || $0 == key); next }
    inside && $0 == want { found = 1; exit }
    END { exit found ? 0 : 1 }' "$WINEPREFIX/user.reg" 2>/dev/null
}

# Sets a value under HKCU unless it is set already: a string, or with a
# fourth argument "dword" a number. Says whether it set it (0), so that the
# caller can wait for the wineserver once.
qv_wine_user_set() {  # key (single backslashes), name, value [dword]
  local file_key="${1//\\/\\\\}" line
  if [ "${4:-}" = dword ]; then
    line="$(printf '"%s"=dword:%08x' "$2" "$3")"
  else
    line="\"$2\"=\"$3\""
  fi
  qv_wine_user_has "$file_key" "$line" && return 1
  if [ "${4:-}" = dword ]; then
    wine reg add "HKCU\\$1" /v "$2" /t REG_DWORD /d "$3" /f >/dev/null 2>&1 || true
  else
    wine reg add "HKCU\\$1" /v "$2" /d "$3" /f >/dev/null 2>&1 || true
  fi
  return 0
}

# A private Wine prefix, made once per build folder, with its fonts pinned
# and its settings (applied to prefixes made before as well):
# - windows not managed by a window manager: Xvfb runs none, and Wine then
#   waits about two seconds for every window it maps (each dialog and
#   message box);
# - Windows 10 as the version Wine reports (the program's manifest names
#   it, so GetVersionExA gives 10.0 and not 6.2);
# - the screen's dots per inch: QV_WINE_DPI, 96 unless set (the 192-DPI
#   test pass has a prefix of its own). Wine reads it when its wineserver
#   starts, so a change waits for the running one to end.
qv_wine_prefix() {
  export WINEPREFIX="${WINEPREFIX:-$QV_BUILD/wineprefix}"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating the Wine prefix"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  qv_wine_fonts
  local changed=""
  qv_wine_user_set 'Software\Wine\X11 Driver' Managed N && changed=1
  qv_wine_user_set 'Software\Wine' Version win10 && changed=1
  qv_wine_user_set 'Control Panel\Desktop' LogPixels "${QV_WINE_DPI:-96}" dword &&
    changed=1
  if [ -n "$changed" ]; then wineserver -w || true; fi
}

# Waits up to 30 seconds for every program of this prefix to end, then ends
# those still running (a program a failed case left waiting on a dialog
# no one answers), so that the next case starts alone.
qv_end_wine_programs() {
  timeout 30 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
}

# Starts Xvfb on a free display unless DISPLAY is usable; sets QV_XVFB_PID.
# The screen is QV_XVFB_SCREEN (1024x768x24 unless set). Xvfb picks the
# display itself (-displayfd) and says which, so that runs started at the
# same moment on one machine never share a screen.
qv_start_x() {
  QV_XVFB_PID=""
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local said i n=""
  said="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${QV_XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
    3>"$said" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  for i in $(seq 1 100); do
    n="$(tr -dc '0-9' <"$said")"
    [ -n "$n" ] && break
    kill -0 "$QV_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$said"
  if [ -n "$n" ]; then
    export DISPLAY=":$n"
    for i in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  fi
  kill "$QV_XVFB_PID" 2>/dev/null || true
  QV_XVFB_PID=""
  echo "could not start Xvfb" >&2
  return 1
}

# A fresh app folder $1 holding Quorvane.exe, and the help table as well
# when $2 is "help"; sets QV_WINAPP to the folder's Windows path. A run cut
# short may have left a file of it immutable (the read-only e2e cases).
qv_app_folder() {
  local app="$1" f
  [ -d "$app" ] && chattr -R -i "$app" 2>/dev/null || true
  rm -rf "$app"
  mkdir -p "$app"
  cp "$QV_BUILD/windows/Quorvane.exe" "$app/"
  if [ "${2:-}" = help ]; then
    for f in QUORHELP.DBF QUORHELP.FPT; do
      [ -f "$QV_BUILD/native/help/$f" ] && cp "$QV_BUILD/native/help/$f" "$app/"
    done
  fi
  QV_WINAPP="$(winepath -w "$app" 2>/dev/null)"
}

qv_stop_x() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${QV_XVFB_PID:-}" ]; then kill "$QV_XVFB_PID" 2>/dev/null || true; fi
}

# The libFuzzer build (clang) in build/fuzz.
qv_fuzz_build() {
  echo "== fuzz build (clang, libFuzzer)"
  CC=clang CXX=clang++ qv_configure "$QV_BUILD/fuzz" -DQV_FUZZ=ON &&
    cmake --build "$QV_BUILD/fuzz" -j "$QV_JOBS"
}

# Runs fuzz target $1 for $2 seconds on its corpus; non-zero on a finding.
# Inputs are at most 16 KB, the index target's 8 KB (a table and its index:
# larger ones add little coverage and cost each run a walk of every tag).
qv_fuzz_run() {
  local name="$1" secs="$2" max_len=16384
  [ "$name" = fuzz_index ] && max_len=8192
  local bin="$QV_BUILD/fuzz/tests/fuzz/$name"
  local work="$QV_BUILD/fuzz/work/${name#fuzz_}"
  local seeds="$QV_ROOT/tests/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$work"
  [ -d "$seeds" ] || seeds=""
  echo "== $name for ${secs}s"
  local log="$QV_BUILD/fuzz/work/$name.log"
  if "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$QV_BUILD/fuzz/work/${name#fuzz_}-" \
      "$work" $seeds >"$log" 2>&1; then
    grep -E "^Done|stat::number_of_executed_units" "$log" | tail -2
    return 0
  fi
  tail -40 "$log"
  echo "$name: FINDING (input kept beside $log)"
  return 1
}
