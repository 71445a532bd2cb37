#!/usr/bin/env bash
# expect-report.sh <expected-report-file> <check-imports.sh arguments>...
# Runs the import check and passes when it reports exactly the expected lines (in any order) and ends
# non-zero exactly when one of them is a problem rather than "<file>: checked".
set -uo pipefail
expected_file=$1; shift
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$("$root/tools/check-imports.sh" "$@")
status=$?
expected=$(cat "$expected_file")
fail() { printf 'expect-report: %s\n--- expected\n%s\n--- reported (status %d)\n%s\n' "$1" "$expected" "$status" "$report" >&2; exit 1; }
[ "$(sort <<< "$report")" = "$(sort <<< "$expected")" ] || fail "the report differs"
if grep -qv ': checked$' <<< "$expected"; then
  [ $status -ne 0 ] || fail "problems were reported, yet the check ended with status 0"
else
  [ $status -eq 0 ] || fail "nothing was reported, yet the check ended non-zero"
fi
echo "expect-report: as expected"
