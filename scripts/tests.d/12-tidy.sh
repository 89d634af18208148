# clang-tidy over the portable code (the checks in .clang-tidy), with the
# native build's compile commands (the fuzz build's in-memory file layer,
# *_mem.cpp, is not in them).
source "$(dirname "$0")/../env.sh"
cd "$QV_ROOT"
files=$(git ls-files 'storage/*.cpp' 'accounts/*.cpp' 'sections/*.cpp' \
  'extras/*.cpp' 'base/*.cpp' 'app/*.cpp' 'tools/*.cpp' | grep -v -E '_(win|w32|mem)\.cpp$')
[ -n "$files" ] || exit 0
out="$(mktemp)"
echo "$files" | xargs -n1 -P "$QV_JOBS" clang-tidy -p "$QV_BUILD/native" \
  --quiet >"$out" 2>&1
status=$?
grep -E "(error|warning):" "$out" | sort -u
count=$(echo "$files" | wc -w)
rm -f "$out"
if [ $status -ne 0 ]; then
  echo "tidy: findings above"
  exit 1
fi
echo "tidy: $count files clean"
