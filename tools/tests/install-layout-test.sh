#!/usr/bin/env bash
# install-layout-test.sh <build-dir>
# The installation that tools/install.sh lays out from the built Windows trees holds exactly the
# deliverables of both bitnesses and the pages without their tests. Every deliverable is stripped (no
# debug section, no symbol table), names its debug file by a gnu-debuglink whose checksum matches the
# debug file kept in the build (<tree>/debug), and still has the build's own import and export tables.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/install"

deliverables32=(PLEnrichment.exe PLEngine.dll Hookwire.dll PLDictHook.dll PLMouseHook.dll PickTextX.dll PLLogger.exe Liftwell.dll)
deliverables64=(Hookwire64.dll PickTextX_x64.dll PLTray64.exe)

failures=0
fail() { echo "install-layout-test: $*" >&2; failures=$((failures + 1)); }

PL_BUILD_DIR="$build" "$root/tools/install.sh" "$prefix" || { fail "tools/install.sh failed"; exit 1; }

# Exactly these files: the deliverables, and the pages as in the source tree less tests/ and CMakeLists.txt.
expected=$( {
  printf '%s\n' "${deliverables32[@]}" "${deliverables64[@]}"
  (cd "$root/html/english" && find . -type f ! -path './tests/*' ! -name CMakeLists.txt | sed 's|^\./|html/english/|')
} | sort)
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$expected" != "$installed" ]; then
  fail "the installation differs from the expected layout:
$(diff <(echo "$expected") <(echo "$installed") | grep '^[<>]')"
fi

# The CRC-32 that a gnu-debuglink carries, as gzip's trailer has it: 8 hex digits, least significant byte
# first, as the bytes stand in the section.
file_crc() { gzip -c < "$1" | tail -c 8 | head -c 4 | od -An -tx1 | tr -d ' \n'; }

check() {  # <tree> <triple> <format> <file>
  local tree=$1 triple=$2 format=$3 file=$4 shipped="$prefix/$4" own="$build/$1/bin/$4" debug="$build/$1/debug/$4.debug"
  [ -f "$shipped" ] || return 0   # reported above
  local objdump=$triple-objdump headers link name crc
  headers=$("$objdump" -h "$shipped")
  grep -q "file format $format" <<< "$headers" || fail "$file is not a $format image"
  if grep -qE ' \.debug_' <<< "$headers"; then fail "$file ships with debug sections"; fi
  if [ -n "$("$triple-nm" "$shipped" 2>/dev/null)" ]; then fail "$file ships with a symbol table"; fi
  if ! grep -q ' \.gnu_debuglink ' <<< "$headers"; then
    fail "$file names no debug file (no .gnu_debuglink)"
    return
  fi
  # The section holds the debug file's name, NUL padding to four bytes, then the CRC (little-endian).
  link=$("$objdump" -s -j .gnu_debuglink "$shipped" | awk '/^ [0-9a-f]+ / { print substr($0, length($1) + 3, 35) }' | tr -d ' \n')
  name=$(printf "$(awk '{ for (i = 1; i < length($0) && substr($0, i, 2) != "00"; i += 2) printf "\\x%s", substr($0, i, 2) }' <<< "$link")")
  crc=${link: -8}
  [ "$name" = "$file.debug" ] || fail "$file names the debug file '$name', not $file.debug"
  if [ ! -f "$debug" ]; then
    fail "$file: its debug file $debug is missing from the build"
    return
  fi
  [ "$crc" = "$(file_crc "$debug")" ] || fail "$file: the debug-link checksum does not match $debug"
  "$objdump" -h "$debug" | grep -q ' \.debug_info ' || fail "$debug holds no debug information"
  [ -n "$("$triple-nm" "$debug" 2>/dev/null)" ] || fail "$debug holds no symbols"
  # Stripping kept what the loader reads.
  local tables='DLL Name:|^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[^[:space:]]+$|^[[:space:]]+\[ *[0-9]+\]'
  if [ "$("$objdump" -p "$own" | grep -E "$tables")" != "$("$objdump" -p "$shipped" | grep -E "$tables")" ]; then
    fail "$file: the shipped import or export table differs from the build's own"
  fi
}

for f in "${deliverables32[@]}"; do check win32 i686-w64-mingw32 pei-i386 "$f"; done
for f in "${deliverables64[@]}"; do check win64 x86_64-w64-mingw32 pei-x86-64 "$f"; done
if find "$prefix" -name '*.debug' | grep -q .; then fail "debug files were installed"; fi

if [ $failures -gt 0 ]; then
  echo "install-layout-test: $failures problem(s)" >&2
  exit 1
fi
echo "install-layout-test: passed"
