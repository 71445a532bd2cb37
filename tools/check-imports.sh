#!/usr/bin/env bash
# check-imports.sh <objdump> <file>...
# Fails when a deliverable imports a DLL that Windows XP does not have (the MinGW runtime DLLs, api-ms-*)
# or statically imports a function that only Vista or later exports. Newer functions must be looked up
# at run time with GetProcAddress.
set -uo pipefail
objdump=$1; shift

allowed_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll
 comctl32.dll comdlg32.dll wininet.dll ws2_32.dll wsock32.dll shlwapi.dll msvcrt.dll oleacc.dll
 rpcrt4.dll version.dll winmm.dll urlmon.dll psapi.dll imm32.dll msimg32.dll uxtheme.dll ntdll.dll "

# Functions that Windows XP (SP3, 32-bit) does not export.
vista_only=" GetTickCount64 InitializeSRWLock AcquireSRWLockExclusive AcquireSRWLockShared
 ReleaseSRWLockExclusive ReleaseSRWLockShared TryAcquireSRWLockExclusive TryAcquireSRWLockShared
 InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW WakeConditionVariable
 WakeAllConditionVariable InitOnceExecuteOnce InitOnceBeginInitialize InitOnceComplete
 InitializeCriticalSectionEx CreateEventExA CreateEventExW CreateMutexExA CreateMutexExW
 CreateSemaphoreExA CreateSemaphoreExW CreateWaitableTimerExW GetFinalPathNameByHandleA
 GetFinalPathNameByHandleW CreateSymbolicLinkA CreateSymbolicLinkW GetSystemTimePreciseAsFileTime
 GetLocaleInfoEx LCMapStringEx CompareStringEx CompareStringOrdinal GetUserDefaultLocaleName
 FlsAlloc FlsFree FlsGetValue FlsSetValue GetCurrentProcessorNumber QueryFullProcessImageNameA
 QueryFullProcessImageNameW GetThreadId GetErrorMode SetThreadErrorMode GetNamedPipeClientProcessId
 SetFileInformationByHandle GetFileInformationByHandleEx CancelIoEx GetThreadPreferredUILanguages
 GetUserPreferredUILanguages RegGetValueA RegGetValueW RegDeleteTreeA RegDeleteTreeW RegCopyTreeW
 RegSetKeyValueW RegDeleteKeyValueW RegLoadMUIStringW ChangeWindowMessageFilter
 ChangeWindowMessageFilterEx SetProcessDPIAware IsProcessDPIAware AddClipboardFormatListener
 RemoveClipboardFormatListener GetUpdatedClipboardFormats ShutdownBlockReasonCreate
 SHGetKnownFolderPath SHCreateItemFromParsingName SHGetStockIconInfo IEIsProtectedModeProcess
 IEGetWriteableFolderPath CoGetApartmentType "

# One space between names, so a name can be matched as " name ".
allowed_dlls=" $(echo $allowed_dlls) "
vista_only=" $(echo $vista_only) "

status=0
for file in "$@"; do
  name=$(basename "$file")
  dump=$("$objdump" -p "$file") || { echo "$name: objdump failed"; status=1; continue; }
  current=""
  while IFS= read -r line; do
    if [[ $line =~ DLL\ Name:\ (.+)$ ]]; then
      current=$(echo "${BASH_REMATCH[1]}" | tr 'A-Z' 'a-z' | tr -d '\r ')
      if [[ $allowed_dlls != *" $current "* ]]; then
        echo "$name imports $current, which Windows XP does not have"
        status=1
      fi
    elif [[ -n $current && $line =~ ^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+([A-Za-z_0-9@]+)$ ]]; then
      fn=${BASH_REMATCH[1]}
      if [[ $vista_only == *" $fn "* ]]; then
        echo "$name imports $current!$fn, which Windows XP does not export"
        status=1
      elif [[ $current == msvcrt.dll && $fn == *_s ]]; then
        echo "$name imports msvcrt.dll!$fn; the secure CRT functions are missing from XP's msvcrt"
        status=1
      fi
    elif [[ $line =~ ^[[:space:]]*$ ]]; then
      :
    fi
  done <<< "$dump"
  echo "$name: checked"
done
exit $status
