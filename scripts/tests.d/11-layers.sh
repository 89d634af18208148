# The layers at the top of CMakeLists.txt, as the includes show them: no
# file includes one of a layer above its own, sections/ never includes
# accounts/, and portable files include nothing of Win32. The link catches
# calls up from a layer into the one above (front_tests links the front
# ends without app/); these are the arrows it cannot see, between folders
# of one library and in headers.
source "$(dirname "$0")/../env.sh"
cd "$QV_ROOT"
status=0
# folder, includes it must not have (a regular expression), what is wrong
rule() {
  local hits
  hits=$(git ls-files "$1*" | xargs -r grep -nE "^#include [<\"]($2)")
  if [ -n "$hits" ]; then
    echo "layers: $3:"
    echo "$hits"
    status=1
  fi
}
rule storage/ 'base/|accounts/|sections/|extras/|app/' "storage/ includes a layer above it"
rule base/ 'accounts/|sections/|extras/|app/' "base/ includes a layer above it"
rule accounts/ 'app/' "accounts/ includes app/"
rule extras/ 'app/' "extras/ includes app/"
rule sections/ 'app/|accounts/' "sections/ includes app/ or accounts/"
hits=$(git ls-files 'storage/*' 'base/*' 'accounts/*' 'sections/*' 'extras/*' |
  grep -vE '_(win|w32)\.(cpp|h)$' |
  xargs -r grep -nE '^#include [<"](windows\.h|[^">]*_win\.h)')
if [ -n "$hits" ]; then
  echo "layers: a portable file includes Win32:"
  echo "$hits"
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
