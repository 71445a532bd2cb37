#!/usr/bin/env bash
# The main job: installs what is missing, builds, lays the programs out as an installation under
# $PL_BUILD_DIR/install (tools/install.sh: the stripped programs with Hookwire.dll beside the tray
# program, and the html\english pages; then settings.ini), prepares the Wine prefix with its virtual
# desktop (on $DISPLAY, or on a private Xvfb when there is none), registers the COM servers, starts the
# stand-in language server on 127.0.0.1, a 32-bit Notepad with a text to check, and then the tray
# program, whose hot key (F2) checks the text of the application in front. It runs until the tray
# program ends (or Ctrl+C), and stops the stand-in server and Wine afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PL_BUILD_DIR=${PL_BUILD_DIR:-$root/build}
build=$PL_BUILD_DIR
install="$build/install"

"$root/tools/setup.sh"
"$root/tools/build.sh" native win32 win64

# The installation: the stripped deliverables side by side, the pages beside them.
"$root/tools/install.sh" "$install"

# The stand-in language server (clearly not the real one) on a free loopback port.
server_log="$build/standin-server.log"
"$build/native/bin/pl_standin_language_server" 0 > "$server_log" 2>&1 &
server_pid=$!
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
# The clean-up is armed before anything else starts, so a failed start leaves nothing running.
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  pl_wine_down
}
trap cleanup EXIT
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$server_log")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run: the stand-in language server did not start" >&2
  cat "$server_log" >&2
  exit 1
fi
# The stand-in is the web server too: the report of accepted corrections and the add-word request go
# to the report's address.
printf '[main]\r\nServer=http://127.0.0.1\r\nPort=%s\r\nUserSelectionsReportUrl=http://127.0.0.1:%s/client_v2/client/acceptedcorrections.php\r\n' \
  "$port" "$port" > "$install/settings.ini"

pl_wine_up "$build"

wine regsvr32 /s "$install/PLEngine.dll"
# The engine sends no text without a user id (an installation has one from its registration).
if ! wine reg query 'HKCU\Software\Penlark' /v UserID >/dev/null 2>&1; then
  wine reg add 'HKCU\Software\Penlark' /v UserID /t REG_SZ /d penlark-run-user /f >/dev/null 2>&1
fi
echo "run: stand-in language server on 127.0.0.1:$port"
# A text with the stand-in's known mistakes, in the 32-bit Notepad (the 32-bit hook serves it): with
# the tray program running, F2 in that Notepad opens the editor on its text.
sample="$install/Try Penlark.txt"
printf 'I recieve teh letters and read them with speling mistakes.\r\n' > "$sample"
notepad='C:\windows\syswow64\notepad.exe'
(wine "$notepad" "$(winepath -w "$sample")" </dev/null >/dev/null 2>&1 &)
echo "run: Notepad shows '$sample'; press F2 there once the tray icon is up"
echo "run: starting PLEnrichment.exe in Wine's virtual desktop on $DISPLAY"
status=0
wine "$install/PLEnrichment.exe" || status=$?
# The tray program ends with 1 after its orderly shutdown (0: another instance ran, or it did not start).
if [ "$status" -eq 1 ]; then status=0; fi
exit "$status"
