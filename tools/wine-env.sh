# Sourced by the scripts: the Wine prefix, the display and the wineserver of one build folder.
#   pl_wine_up <build-dir>   prepares everything; pl_wine_down stops what pl_wine_up started.

pl_wine_env() {
  export WINEPREFIX="$1/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Gecko download prompt, no desktop integration.
  export WINEDLLOVERRIDES="mshtml=d;winemenubuilder.exe=d"
}

pl_start_display() {
  if [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  # Xvfb picks a free display itself and writes its number to the descriptor once it accepts
  # connections: no race with another run choosing the same number, and the display is the one this
  # Xvfb serves, not one left over from someone else.
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  PL_XVFB_PID=$!
  local deadline=$((SECONDS + 20)) number=""
  until [ -n "$number" ]; do
    number=$(tr -dc '0-9' < "$number_file")
    if ! kill -0 "$PL_XVFB_PID" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "wine-env: Xvfb did not start" >&2
      rm -f "$number_file"
      return 1
    fi
    [ -n "$number" ] || sleep 0.1
  done
  rm -f "$number_file"
  export DISPLAY=":$number"
  xdpyinfo >/dev/null 2>&1 || { echo "wine-env: display $DISPLAY does not answer" >&2; return 1; }
}

pl_prepare_prefix() {
  if [ -f "$WINEPREFIX/.pl-ready" ]; then
    return 0
  fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # A virtual desktop: it gives a settable foreground window on a bare X server.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  # No crash debugger: a program that crashes ends at once with its exception code, instead of being
  # held by winedbg until ctest's timeout. Without a Debugger value Wine still starts winedbg; a debugger
  # that cannot be started makes it give up at once.
  local view
  for view in 32 64; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
      /d "pl-no-crash-debugger.exe" /f /reg:$view >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.pl-ready"
}

pl_wine_up() {
  pl_wine_env "$1"
  pl_start_display
  pl_prepare_prefix
  # Keep one wineserver for the whole run instead of one per test program.
  wineserver -p
  # Start Wine's services and the virtual desktop now, detached from every pipe: a test program that
  # started them would leave them holding its output open, and ctest would wait for it forever.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  (wine explorer.exe /desktop=Default,1024x768 </dev/null >/dev/null 2>&1 &)
  local deadline=$((SECONDS + 30))
  until xwininfo -root -tree 2>/dev/null | grep -q '"Default - Wine desktop"'; do
    if [ $SECONDS -ge $deadline ]; then
      echo "wine-env: the Wine virtual desktop did not appear" >&2
      return 1
    fi
    sleep 0.2
  done
}

pl_wine_down() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${PL_XVFB_PID:-}" ]; then
    kill "$PL_XVFB_PID" 2>/dev/null || true
    wait "$PL_XVFB_PID" 2>/dev/null || true
    unset DISPLAY
  fi
}
