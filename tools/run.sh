#!/usr/bin/env bash
# The main job: installs what is missing, builds the Windows programs, prepares the Wine prefix with its
# virtual desktop (on $DISPLAY, or on a private Xvfb when there is none) and starts the tray program.
# It runs until the tray program ends (or Ctrl+C).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PL_BUILD_DIR=${PL_BUILD_DIR:-$root/build}
build=$PL_BUILD_DIR

"$root/tools/setup.sh"
"$root/tools/build.sh" win32 win64

# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
pl_wine_up "$build"
trap pl_wine_down EXIT

echo "run: starting PLEnrichment.exe in Wine's virtual desktop on $DISPLAY"
wine "$build/win32/bin/PLEnrichment.exe"
