# The code is clang-formatted.
source "$(dirname "$0")/../env.sh"
cd "$QV_ROOT"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
[ -n "$files" ] || exit 0
if clang-format --dry-run -Werror $files; then
  echo "format: $(echo "$files" | wc -w) files clean"
else
  echo "format: run clang-format -i on the files above"
  exit 1
fi
