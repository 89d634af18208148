# The committed toolbar bitmaps are what their pixel-art source gives: the
# 16 by 16 strip and the one at twice the size (bmpgen --2x).
source "$(dirname "$0")/../env.sh"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
check() {  # committed bitmap, bmpgen flags...
  local bitmap="$1"; shift
  "$QV_BUILD/native/bmpgen" "$@" "$QV_ROOT/resources/toolbar.txt" "$out" || return 1
  if cmp -s "$out" "$QV_ROOT/resources/$bitmap"; then
    echo "toolbar bitmap: resources/$bitmap matches resources/toolbar.txt"
  else
    echo "toolbar bitmap: resources/$bitmap differs from resources/toolbar.txt;"
    echo "  run: build/native/bmpgen $* resources/toolbar.txt resources/$bitmap"
    return 1
  fi
}
check toolbar.bmp || status=1
check toolbar_2x.bmp --2x || status=1
exit $status
