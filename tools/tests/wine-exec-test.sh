#!/usr/bin/env bash
# The Wine runner tries a program again only when Wine itself failed around it: the launcher could not
# start it, or Wine's process died of a segmentation fault after the program had reported its tests
# passed. A program that fails, or crashes without having passed, ends the run with its own status at
# the first attempt. A stand-in for `wine` on the PATH plays each case and counts its calls.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/wine" <<'WINE'
#!/usr/bin/env bash
# Plays "$1" on its first call and succeeds from the second on.
calls=$(( $(cat "$WORK/calls" 2>/dev/null || echo 0) + 1 ))
echo "$calls" > "$WORK/calls"
if [ "$calls" -gt 1 ]; then echo "[  PASSED  ] 1 test."; exit 0; fi
case "$1" in
  launch) echo "Application could not be started, or no application associated with the specified file."
          echo "ShellExecuteEx failed: File not found."; exit 1 ;;
  passed-then-segv) echo "[  PASSED  ] 1 test."; kill -SEGV $$ ;;
  segv) echo "[  FAILED  ] 1 test."; kill -SEGV $$ ;;
  fail) echo "[  FAILED  ] 1 test."; exit 1 ;;
  crash) echo "[  PASSED  ] 1 test."; exit 5 ;;
esac
WINE
chmod +x "$work/wine"

fail() { echo "wine-exec-test: $*" >&2; exit 1; }
# case, expected status, expected calls of wine
while read -r name status calls; do
  rm -f "$work/calls"
  WORK="$work" PATH="$work:$PATH" WINEPREFIX="$work/prefix" "$root/tools/wine-exec.sh" "$name" > /dev/null 2>&1
  got=$?
  [ "$got" -eq "$status" ] || fail "$name ended with $got, not $status"
  [ "$(cat "$work/calls")" -eq "$calls" ] || fail "$name ran $(cat "$work/calls") times, not $calls"
done <<'CASES'
launch 0 2
passed-then-segv 0 2
segv 139 1
fail 1 1
crash 5 1
CASES
echo "wine-exec-test: passed"
