#!/usr/bin/env bash
# run-tests.sh setup          installs the test packages (npm ci) when they are missing or out of date
# run-tests.sh <file.test.js>  runs page tests in headless Chromium (installing the packages first if needed)
set -euo pipefail
cd "$(dirname "$0")"

install_packages() {
  if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.installed-lock
  fi
}

if [ "${1:-}" = setup ]; then
  install_packages
  exit 0
fi
install_packages
exec node --test "$@"
