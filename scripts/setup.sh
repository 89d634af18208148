#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine: the
# mingw-w64 cross compiler, Wine (32-bit) with Wine's own fonts
# (fonts-wine, a recommended package that --no-install-recommends would
# skip; scripts/env.sh puts them into the private prefix), Xvfb,
# ImageMagick for screenshots, SQLite for the benchmarks, clang's fuzzer runtime, and the
# independent xBase readers the interop tests compare against, nettle for
# the native build's SHA-1; then zxcvbn-c's sources (scripts/zxcvbn.sh).
# Skips the install when everything is present already.
set -euo pipefail

need_pkgs=(cmake g++ clang ninja-build libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 wine wine32:i386 fonts-wine xvfb xauth x11-utils imagemagick
  libsqlite3-dev python3-dbfread python3-dbf libdbd-xbase-perl
  libclang-rt-14-dev clang-format
  nettle-dev xz-utils)

missing=()
for p in "${need_pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  "$(dirname "$0")/zxcvbn.sh"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture (for wine32)"
  $SUDO dpkg --add-architecture i386
fi
echo "setup: apt-get update"
$SUDO apt-get update -q
echo "setup: apt-get install"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
"$(dirname "$0")/zxcvbn.sh"
echo "setup: done"
