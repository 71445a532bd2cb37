#!/usr/bin/env bash
# The build script ends non-zero when a tree does not compile, and closes with that tree's errors and the
# line naming it even when other trees are built after it; it ends zero once everything compiles. A
# failed build must never leave the old binaries to be tested as new, nor its errors scrolled away.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(BuildScriptProbe LANGUAGES CXX)
add_executable(probe probe.cpp)
CMAKE
# Broken in the native tree only: the 32-bit tree, built after it, succeeds.
cat > "$work/probe.cpp" <<'CPP'
#ifdef _WIN32
int main() { return 0; }
#else
int main() { return undeclared_name; }
#endif
CPP

fail() { echo "build-script-test: $*" >&2; exit 1; }

output=$(PL_SOURCE_DIR="$work" PL_BUILD_DIR="$work/build" PL_JOBS=2 "$root/tools/build.sh" native win32 2>&1)
status=$?
[ $status -ne 0 ] || fail "a compile error ended with status 0: $output"
[ "$(tail -n 1 <<< "$output")" = "build: FAILED: native" ] || fail "the output does not end with the failed tree: $output"
after_last_tree=$(sed -n '/^build: win32$/,$p' <<< "$output")
grep -q "undeclared_name" <<< "$after_last_tree" || fail "the compiler's error is not among the closing lines: $output"

echo 'int main() { return 0; }' > "$work/probe.cpp"
output=$(PL_SOURCE_DIR="$work" PL_BUILD_DIR="$work/build" PL_JOBS=2 "$root/tools/build.sh" native win32 2>&1)
[ $? -eq 0 ] || fail "a good build ended non-zero: $output"
[ -x "$work/build/native/probe" ] || fail "the good build left no program"
[ -f "$work/build/win32/probe.exe" ] || fail "the good build left no 32-bit program"
echo "build-script-test: passed"
