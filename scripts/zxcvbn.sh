#!/usr/bin/env bash
# Fetches zxcvbn-c (the password strength estimate, MIT) from Debian's
# source archive into the build tree and makes its dictionary, for both
# builds to compile: $QV_BUILD/zxcvbn/src holds the upstream sources as the
# tarball has them, $QV_BUILD/zxcvbn/gen the generated dict-src.h. None of
# it is kept in the repository.
#
# Steps, each skipped when already done:
#  1. a deb-src entry for Debian's own archive, only when none is there
#     (the machine's other sources are left as they are);
#  2. apt-get source --download-only: the .dsc and the upstream tarball
#     (the Debian part may be missing from the mirror: apt-get then exits
#     100, which is accepted when the two files are there);
#  3. the tarball checked against the .dsc's SHA-256 (every run: a file that
#     does not match stops the set-up);
#  4. the tarball unpacked and the dictionary generator built natively and
#     run over the word lists (about 15 s).
set -euo pipefail
source "$(dirname "$0")/env.sh"

package=zxcvbn-c
top="$QV_BUILD/zxcvbn"
download="$top/download"
src="$top/src"
gen="$top/gen"
stamp="$top/ready"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

fail() {
  echo "zxcvbn: $*" >&2
  exit 1
}

# Retries an apt-get that another developer's apt may hold locked.
apt_retry() {
  local i
  for i in 1 2 3 4 5 6; do
    "$@" && return 0
    echo "zxcvbn: '$*' failed (try $i), waiting for apt's lock"
    sleep 10
  done
  return 1
}

# (grep reads the whole list: with -q it could stop apt-get early, and the
# pipe would fail.)
archive_has_sources() {
  apt-get indextargets --format '$(CREATED_BY) $(SITE)' 2>/dev/null |
    grep -x "Sources http://deb.debian.org/debian" >/dev/null
}

add_deb_src() {
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || fail "cannot tell this Debian release's code name"
  echo "zxcvbn: adding a deb-src entry for Debian's archive ($codename)"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
    "Suites: $codename" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    $SUDO tee /etc/apt/sources.list.d/quorvane-deb-src.sources >/dev/null
}

fetch() {
  archive_has_sources || add_deb_src
  if ! apt-cache showsrc "$package" 2>/dev/null | grep "^Package: $package" >/dev/null; then
    echo "zxcvbn: apt-get update (for the source index)"
    apt_retry $SUDO apt-get update -q >/dev/null
  fi
  mkdir -p "$download"
  echo "zxcvbn: apt-get source --download-only $package"
  local rc=0
  (cd "$download" && apt-get source -q --download-only "$package") \
    >"$download/fetch.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 100 ]; then
    tail -5 "$download/fetch.log" >&2
    fail "apt-get source failed (exit $rc)"
  fi
  dsc_file >/dev/null || { tail -5 "$download/fetch.log" >&2; fail "no .dsc came down"; }
}

dsc_file() {
  local f
  f="$(ls "$download"/${package}_*.dsc 2>/dev/null | sort | tail -1)"
  [ -n "$f" ] && echo "$f"
}

# The upstream tarball the .dsc names, and its SHA-256 there: "name sum".
dsc_orig() {
  awk '/^Checksums-Sha256:/ { inside = 1; next }
       /^[^ ]/ { inside = 0 }
       inside && $3 ~ /\.orig\.tar\./ { print $3, $1; exit }' "$1"
}

[ -n "$(dsc_file || true)" ] || fetch
dsc="$(dsc_file)"
read -r orig sum < <(dsc_orig "$dsc") || true
[ -n "${orig:-}" ] && [ -n "${sum:-}" ] || fail "$dsc names no upstream tarball"
if [ ! -f "$download/$orig" ]; then
  fetch
fi
[ -f "$download/$orig" ] || fail "$orig did not come down"
have="$(sha256sum "$download/$orig" | cut -d' ' -f1)"
if [ "$have" != "$sum" ]; then
  fail "$orig has SHA-256 $have, but $(basename "$dsc") says $sum: refusing it"
fi

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$orig $sum" ] &&
  [ -f "$src/zxcvbn.c" ] && [ -f "$gen/dict-src.h" ]; then
  echo "zxcvbn: $orig ready"
  exit 0
fi

echo "zxcvbn: unpacking $orig (SHA-256 matches the .dsc)"
rm -rf "$src" "$gen" "$stamp"
mkdir -p "$src" "$gen"
tar -xf "$download/$orig" -C "$src" --strip-components=1
[ -f "$src/zxcvbn.c" ] && [ -f "$src/dict-generate.cpp" ] ||
  fail "$orig lacks zxcvbn.c or dict-generate.cpp"

echo "zxcvbn: building the dictionary generator and the dictionary"
g++ -O2 -std=c++11 -w -o "$gen/dictgen" "$src/dict-generate.cpp"
words=(words-eng_wiki.txt words-female.txt words-male.txt words-10k-pass.txt
  words-surname.txt words-tv_film.txt)
(cd "$src" && "$gen/dictgen" -o "$gen/dict-src.h.part" "${words[@]}") >/dev/null
mv "$gen/dict-src.h.part" "$gen/dict-src.h"
echo "$orig $sum" >"$stamp"
echo "zxcvbn: $orig ready ($(wc -c <"$gen/dict-src.h") bytes of dictionary)"
