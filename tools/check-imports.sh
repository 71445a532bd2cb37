#!/usr/bin/env bash
# check-imports.sh <objdump> [--hook] <file> [[--hook] <file>]...
# Fails when a deliverable needs something that Windows XP does not have: a DLL outside the list below
# (the MinGW runtime DLLs, api-ms-*), or a function that is not on the list of what XP's DLL exports
# (tools/xp-exports: <dll>.txt for what 32-bit XP SP3 and XP x64 both export, x86/ and x64/ for what only
# one of them does). Each problem is one line naming the file, the DLL and the function.
#
# --hook marks the next file as a library that the system maps into other programs. Nothing may run
# there but its DllMain, so it must also have no SHELL32 import (whose start-up work comes along), no
# AddVectoredExceptionHandler import, no TLS callback but the C runtime's own two, and no posix thread
# runtime (winpthreads, whose TLS callback installs a vectored handler and sees every thread of the host).
# Every process maps it, so it also carries no C++ demangler (a fifth of such a library, there only for the
# default terminate handler's message to a stderr that a GUI host does not have).
# The TLS callbacks are named by the file's symbol table: check the build's own files, not stripped ones.
set -uo pipefail
objdump=$1; shift
nm=${objdump%objdump}nm
lists=$(cd "$(dirname "$0")" && pwd)/xp-exports

allowed_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll
 comctl32.dll comdlg32.dll wininet.dll ws2_32.dll wsock32.dll shlwapi.dll msvcrt.dll oleacc.dll
 rpcrt4.dll version.dll winmm.dll urlmon.dll psapi.dll imm32.dll msimg32.dll uxtheme.dll ntdll.dll "
allowed_dlls=" $(echo $allowed_dlls) "

# Every MinGW-w64 library carries these two TLS callbacks of the C runtime's own start-up: the first runs
# the initialisers of thread_local variables at thread attach, the second the destructors of thread keys
# at thread detach (both with nothing to do when the library has neither). Any other callback is refused.
runtime_tls_callbacks=" __dyn_tls_init __dyn_tls_dtor "

# The names that an XP DLL exports for this architecture, one a line.
declare -A exports=()
load_exports() {  # <dll> <arch>
  local key="$2/$1" file
  [ -n "${exports[$key]+set}" ] && return
  exports[$key]=$(for file in "$lists/$1.txt" "$lists/$2/$1.txt"; do
    [ -f "$file" ] && grep -v '^#' "$file"
  done)
}

# Little-endian bytes of an address range, as one hex string (two digits a byte, lowest address first).
read_bytes() {  # <file> <start VA> <length>
  "$objdump" -s --start-address="$2" --stop-address=$(($2 + $3)) "$1" 2>/dev/null |
    awk '/^ [0-9a-f]+ / { print substr($0, length($1) + 3, 35) }' | tr -d ' \n'
}
le_value() {  # <hex bytes>: their little-endian value, as a number
  local hex=$1 value="" i
  for ((i = ${#hex} - 2; i >= 0; i -= 2)); do value+=${hex:i:2}; done
  echo $((16#${value:-0}))
}

# Prints one line per TLS callback that is not the C runtime's own.
check_tls_callbacks() {  # <file> <name> <dump> <pointer size>
  local file=$1 name=$2 dump=$3 size=$4 base rva dir callbacks symbols i va symbol
  base=$(awk '$1 == "ImageBase" { print $2 }' <<< "$dump")
  rva=$(awk '$1 == "Entry" && $2 == "9" { print $3 }' <<< "$dump")
  [ -n "$base" ] && [ -n "$rva" ] && [ $((16#$rva)) -ne 0 ] || return 0
  dir=$(read_bytes "$file" $((16#$base + 16#$rva)) $((4 * size)))
  callbacks=$(le_value "${dir:$((6 * size)):$((2 * size))}")   # AddressOfCallBacks, the fourth field
  [ "$callbacks" -ne 0 ] || return 0
  symbols=$("$nm" "$file" 2>/dev/null)
  for ((i = 0; i < 64; i++)); do
    va=$(le_value "$(read_bytes "$file" $((callbacks + i * size)) "$size")")
    [ "$va" -ne 0 ] || break
    symbol=$(awk -v va="$(printf "%0$((2 * size))x" "$va")" '$1 == va && $2 ~ /^[Tt]$/ && $3 !~ /^\./ { print $3; exit }' <<< "$symbols")
    if [ -z "$symbol" ]; then
      echo "$name is a hook library and has a TLS callback at $(printf '%#x' "$va") that has no symbol: check the build's own file, not a stripped one"
      continue
    fi
    local plain=$symbol
    [ "$size" -eq 4 ] && plain=${plain#_}     # 32-bit C names carry a leading underscore
    plain=${plain%@*}                         # and stdcall ones their argument size
    if [[ $runtime_tls_callbacks != *" $plain "* ]]; then
      echo "$name is a hook library and has the TLS callback $symbol, which runs at every thread's attach and detach in every program it is mapped into"
    fi
  done
}

status=0
hook=0
for file in "$@"; do
  if [ "$file" = "--hook" ]; then hook=1; continue; fi
  name=$(basename "$file")
  dump=$("$objdump" -p "$file") || { echo "$name: objdump failed"; status=1; hook=0; continue; }
  case "$dump" in
    *"file format pei-i386"*)   arch=x86 pointer=4 ;;
    *"file format pei-x86-64"*) arch=x64 pointer=8 ;;
    *) echo "$name: not a 32-bit or 64-bit Windows image"; status=1; hook=0; continue ;;
  esac
  problems=()
  current=""
  while IFS= read -r line; do
    if [[ $line =~ DLL\ Name:\ (.+)$ ]]; then
      current=$(echo "${BASH_REMATCH[1]}" | tr 'A-Z' 'a-z' | tr -d '\r ')
      if [[ $allowed_dlls != *" $current "* ]]; then
        problems+=("$name imports $current, which Windows XP does not have")
      elif [ $hook -eq 1 ] && [ "$current" = shell32.dll ]; then
        problems+=("$name is a hook library and imports shell32.dll, whose start-up work would run in every program it is mapped into")
      fi
      load_exports "$current" "$arch"
    elif [[ -n $current && $line =~ ^[[:space:]]+[0-9a-f]+[[:space:]]+([0-9]+)[[:space:]]+\<none\> ]]; then
      problems+=("$name imports $current by ordinal ${BASH_REMATCH[1]}, which cannot be checked: import it by name")
    elif [[ -n $current && $line =~ ^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+([A-Za-z_0-9@?$]+)$ ]]; then
      fn=${BASH_REMATCH[1]}
      if [[ $allowed_dlls != *" $current "* ]]; then
        :   # the DLL itself is reported
      elif [[ $current == msvcrt.dll && $fn == *_s ]]; then
        problems+=("$name imports msvcrt.dll!$fn; the secure CRT functions are missing from XP's msvcrt")
      elif ! grep -qxF -- "$fn" <<< "${exports[$arch/$current]}"; then
        problems+=("$name imports $current!$fn, which is not on the list of what Windows XP's $current exports: look it up, and add it to tools/xp-exports if XP has it, or load it at run time with GetProcAddress")
      elif [ $hook -eq 1 ] && [ "$fn" = AddVectoredExceptionHandler ]; then
        problems+=("$name is a hook library and imports $current!$fn, which the posix thread runtime uses to see every exception of its host")
      fi
    elif [[ $line =~ ^[^[:space:]] ]]; then
      current=""   # a heading: the import tables are over (what follows are exports, unwind data, ...)
    fi
  done <<< "$dump"
  if [ $hook -eq 1 ]; then
    while IFS= read -r problem; do
      [ -n "$problem" ] && problems+=("$problem")
    done < <(check_tls_callbacks "$file" "$name" "$dump" "$pointer")
    if "$nm" "$file" 2>/dev/null | grep -E ' [Tt] _*pthread_' >/dev/null; then
      problems+=("$name is a hook library and carries the posix thread runtime (winpthreads): build it with pl_deliverable's HOOK")
    fi
    if "$nm" "$file" 2>/dev/null | grep -E ' [Tt] _*__cxa_demangle$' >/dev/null; then
      problems+=("$name is a hook library and carries the C++ runtime's demangler, which only the default terminate handler uses: build it with pl_deliverable's HOOK")
    fi
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    printf '%s\n' "${problems[@]}"
    status=1
  else
    echo "$name: checked"
  fi
  hook=0
done
exit $status
