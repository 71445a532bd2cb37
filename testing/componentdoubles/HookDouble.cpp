// Stand-ins for the hook libraries that the resident program loads from its folder, for tests that put
// one of them there as "Hookwire.dll" or "PLMouseHook.dll". Each call writes a log record with what the
// double sees of the program. Built in variants:
//   PL_KEYBOARD_HOOK  InstallHook(DWORD threadId, HHOOK* outHook), the keyboard hook's signature;
//                     otherwise InstallHook(), the mouse hook's
//   PL_NO_INSTALL     no InstallHook export at all
//   PL_INSTALL_FAILS  InstallHook answers 0 (with last error ERROR_ACCESS_DENIED)
// DllMain only records nothing: the doubles are loaded the way the real hooks are.
#include <windows.h>

#include "common/services/Log.h"
#include "testing/componentdoubles/StartupProbe.h"

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

#if defined(PL_KEYBOARD_HOOK)
#define PL_DOUBLE_NAME L"hook double"
#else
#define PL_DOUBLE_NAME L"mouse hook double"
#endif

namespace {

[[maybe_unused]] BOOL InstallResult() {
#if defined(PL_INSTALL_FAILS)
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
#else
    return TRUE;
#endif
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

#if !defined(PL_NO_INSTALL)
#if defined(PL_KEYBOARD_HOOK)
extern "C" BOOL WINAPI InstallHook(DWORD threadId, HHOOK* outHook) {
    if (outHook) *outHook = nullptr;
    LogMessage(LogDebug, LogUnknown, L"[" PL_DOUBLE_NAME L"] InstallHook(%u) sees %s", static_cast<unsigned>(threadId),
               pltest::DescribeResidentWindows().c_str());
    return InstallResult();
}
#else
extern "C" BOOL WINAPI InstallHook() {
    LogMessage(LogDebug, LogUnknown, L"[" PL_DOUBLE_NAME L"] InstallHook() sees %s",
               pltest::DescribeResidentWindows().c_str());
    return InstallResult();
}
#endif
#endif

extern "C" BOOL WINAPI UnInstallHook() {
    LogMessage(LogDebug, LogUnknown, L"[" PL_DOUBLE_NAME L"] UnInstallHook");
    return TRUE;
}
