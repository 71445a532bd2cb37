#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: runs one program under Wine in the prepared prefix.
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mshtml=d;winemenubuilder.exe=d}"
export WINEDEBUG WINEDLLOVERRIDES
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-exec: WINEPREFIX is not set; run the tests through tools/test.sh" >&2
  exit 2
fi

# Under a heavy parallel load Wine's launcher now and then fails to start a program at all ("ShellExecuteEx
# failed"), before any of the program's code runs. Such a launch is tried again; the program's own
# failures are never retried. The launcher writes that message to standard output, so both streams are
# copied (and still passed on as they come).
seen=$(mktemp)
trap 'rm -f "$seen"' EXIT
for attempt in 1 2 3; do
  : > "$seen"
  exec {out}> >(tee -a "$seen")
  out_pid=$!
  exec {err}> >(tee -a "$seen" >&2)
  err_pid=$!
  wine "$@" >&"$out" 2>&"$err"
  status=$?
  exec {out}>&- {err}>&-
  wait "$out_pid" "$err_pid" 2>/dev/null
  if [ $status -eq 0 ]; then
    exit 0
  fi
  if grep -q "ShellExecuteEx failed" "$seen"; then
    echo "wine-exec: Wine could not start the program (attempt $attempt); trying again" >&2
  elif [ $status -eq 139 ] && grep -q '^\[  PASSED  \]' "$seen"; then
    # Wine's own process now and then dies of a segmentation fault while a program that has already
    # reported every test passed tears down (seen under load in tiny programs with no threads of their
    # own). The run is repeated; a program that failed, or crashed through Windows' exception handling,
    # is never retried.
    echo "wine-exec: Wine crashed after the program passed (attempt $attempt); trying again" >&2
  else
    exit $status
  fi
  sleep 1
done
exit $status
