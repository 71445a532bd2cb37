#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: runs one program under Wine in the prepared prefix.
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mshtml=d;winemenubuilder.exe=d}"
export WINEDEBUG WINEDLLOVERRIDES
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-exec: WINEPREFIX is not set; run the tests through tools/test.sh" >&2
  exit 2
fi
exec wine "$@"
