#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian machine (idempotent).
set -euo pipefail

packages=(
  cmake ninja-build clang libclang-rt-dev googletest
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32   # link the hook libraries (no winpthreads)
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  libwine-dev wine wine64 wine32:i386
  xvfb xauth x11-utils
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The page tests: Debian's chromium, and Node with npm (a Node that brings its own npm will do, so these
# are asked for by command rather than by package).
command -v chromium >/dev/null 2>&1 || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
