# The committed toolbar bitmap is what its pixel-art source gives.
source "$(dirname "$0")/../env.sh"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$QV_BUILD/native/bmpgen" "$QV_ROOT/resources/toolbar.txt" "$out" || exit 1
if cmp -s "$out" "$QV_ROOT/resources/toolbar.bmp"; then
  echo "toolbar bitmap: matches resources/toolbar.txt"
else
  echo "toolbar bitmap: resources/toolbar.bmp differs from resources/toolbar.txt;"
  echo "  run: build/native/bmpgen resources/toolbar.txt resources/toolbar.bmp"
  exit 1
fi
