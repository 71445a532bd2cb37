#!/usr/bin/env bash
# Configures and builds the trees named on the command line (native, win32, win64; default all three)
# under ${PL_BUILD_DIR:-build}.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PL_BUILD_DIR:-$root/build}
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native win32 win64)
jobs=${PL_JOBS:-$(nproc)}

for tree in "${trees[@]}"; do
  dir="$build/$tree"
  case "$tree" in
    native) args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    win32)  args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake") ;;
    win64)  args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake") ;;
    *) echo "build: unknown tree $tree" >&2; exit 2 ;;
  esac
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" >/dev/null
  fi
  echo "build: $tree"
  cmake --build "$dir" -j "$jobs" -- -k 0 | grep -vE '^(\[[0-9]+/[0-9]+\] |-- |ninja: no work)' || true
  test "${PIPESTATUS[0]}" -eq 0
done
