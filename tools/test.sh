#!/usr/bin/env bash
# Installs what is missing, builds the three trees and runs every test: the platform-free core natively
# with sanitizers (and its fuzz targets for a bounded time), the 32-bit and the 64-bit Windows
# programs under Wine in a fresh prefix with a virtual desktop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PL_BUILD_DIR=${PL_BUILD_DIR:-$root/build}
build=$PL_BUILD_DIR

"$root/tools/setup.sh"
"$root/html/english/tests/run-tests.sh" setup   # the page tests' npm packages
# A failed build ends the run here, its errors and "build: FAILED" the last lines: no test runs on the
# binaries of an earlier build.
"$root/tools/build.sh" native win32 win64 || exit $?

# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
rm -rf "$build/wineprefix"          # every run starts from a fresh prefix
# The clean-up is armed before anything starts, so a failed start leaves no Xvfb or wineserver behind.
trap pl_wine_down EXIT
pl_wine_up "$build"

# One ctest run over the three trees, so resource locks hold across them and one summary closes it.
printf 'subdirs("native" "win32" "win64")\n' > "$build/CTestTestfile.cmake"
cd "$build"
ctest -j "$(nproc)" --output-on-failure --no-tests=error "$@"
