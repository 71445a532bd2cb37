#!/usr/bin/env bash
# The build script ends non-zero when a tree does not compile (and says which), and zero once it does:
# a failed build must never leave the old binaries to be tested as new.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(BuildScriptProbe LANGUAGES CXX)
add_executable(probe probe.cpp)
CMAKE
echo 'int main() { return undeclared_name; }' > "$work/probe.cpp"

fail() { echo "build-script-test: $*" >&2; exit 1; }

output=$(PL_SOURCE_DIR="$work" PL_BUILD_DIR="$work/build" PL_JOBS=2 "$root/tools/build.sh" native 2>&1)
status=$?
[ $status -ne 0 ] || fail "a compile error ended with status 0: $output"
grep -q "undeclared_name" <<< "$output" || fail "the compiler's error was not shown: $output"
grep -q "FAILED: native" <<< "$output" || fail "the failed tree was not named: $output"

echo 'int main() { return 0; }' > "$work/probe.cpp"
output=$(PL_SOURCE_DIR="$work" PL_BUILD_DIR="$work/build" PL_JOBS=2 "$root/tools/build.sh" native 2>&1)
[ $? -eq 0 ] || fail "a good build ended non-zero: $output"
[ -x "$work/build/native/probe" ] || fail "the good build left no program"
echo "build-script-test: passed"
