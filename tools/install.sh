#!/usr/bin/env bash
# install.sh [<prefix>]
# Lays the installation out from the built Windows trees of ${PL_BUILD_DIR:-build} (default prefix:
# $PL_BUILD_DIR/install, emptied first): the deliverables of both bitnesses side by side, stripped, each
# naming its debug file by a gnu-debuglink (the debug files stay in the build, <tree>/debug/), and the
# pages under html\english without their tests. The build's own files in <tree>/bin keep their debug
# information for the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PL_BUILD_DIR:-$root/build}
prefix=${1:-$build/install}

for tree in win32 win64; do
  if [ ! -f "$build/$tree/cmake_install.cmake" ]; then
    echo "install: $build/$tree is not built (tools/build.sh win32 win64)" >&2
    exit 1
  fi
done
rm -rf "$prefix"
mkdir -p "$prefix"
for tree in win32 win64; do
  cmake --install "$build/$tree" --prefix "$prefix" > /dev/null
done
