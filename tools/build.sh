#!/usr/bin/env bash
# Configures and builds the trees named on the command line (native, win32, win64; default all three)
# under ${PL_BUILD_DIR:-build}. Every tree is built even when an earlier one fails (so one run shows every
# error), and the script ends non-zero when any of them failed: the old binaries of a failed build must
# never be tested or started as if they were new. A failed build closes with the errors of every tree
# that failed and the line "build: FAILED: <trees>", so that they are what a CI log ends with.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source_dir=${PL_SOURCE_DIR:-$root}
build=${PL_BUILD_DIR:-$root/build}
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native win32 win64)
jobs=${PL_JOBS:-$(nproc)}

# Ninja's progress lines and CMake's chatter hide the errors; everything else is shown.
quiet() { grep -vE '^(\[[0-9]+/[0-9]+\] |-- |ninja: no work)' || true; }

failed=()
mkdir -p "$build"
for tree in "${trees[@]}"; do
  dir="$build/$tree"
  log="$build/$tree-build.log"
  case "$tree" in
    native) args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    win32)  args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake") ;;
    win64)  args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake") ;;
    *) echo "build: unknown tree $tree" >&2; exit 2 ;;
  esac
  echo "build: $tree"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    if ! cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" 2>&1 | quiet | tee "$log"; then
      rm -f "$dir/CMakeCache.txt"   # configure again next time instead of building a half-configured tree
      failed+=("$tree")
      continue
    fi
  fi
  cmake --build "$dir" -j "$jobs" -- -k 0 2>&1 | quiet | tee "$log" || failed+=("$tree")
done

if [ ${#failed[@]} -gt 0 ]; then
  {
    for tree in "${failed[@]}"; do
      echo "build: the errors of $tree (its whole output: $build/$tree-build.log):"
      grep -E -A3 '(error|Error)[: ]|^FAILED: |undefined reference|multiple definition' "$build/$tree-build.log" |
        head -n 100 || true
    done
    echo "build: FAILED: ${failed[*]}"
  } >&2
  exit 1
fi
