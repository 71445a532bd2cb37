#!/usr/bin/env bash
# link-with-win32-threads.sh <win32-driver> <posix-driver> <link arguments>...
# The linker launcher of the hook libraries: the link that CMake would run with the posix thread-model
# driver, run by the win32 thread-model driver of the same compiler instead. The objects stay as the
# posix compiler made them; only the static runtime changes. The posix one brings winpthreads (through
# libgcc and libstdc++, even without std::thread), whose TLS callback adds a vectored exception handler
# and sees every thread's attach and detach in every process the hook is mapped into.
set -euo pipefail
win32_driver=$1 posix_driver=$2
shift 2
case "$posix_driver" in
  *-g++-posix) ;;
  *) echo "link-with-win32-threads: expected the posix g++ driver, got '$posix_driver'" >&2; exit 1 ;;
esac
if ! command -v "$win32_driver" >/dev/null 2>&1; then
  echo "link-with-win32-threads: $win32_driver is missing (tools/setup.sh installs it)" >&2
  exit 1
fi
exec "$win32_driver" "$@"
