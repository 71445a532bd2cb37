// The security manager's second file (secman.ocx) for tests: a library whose DllRegisterServer writes a
// log record and answers what the environment variable PL_SECMAN_REGISTER_RESULT says (a hexadecimal
// HRESULT; S_OK when unset), so a test can watch the registration order and make it fail.
#include <windows.h>

#include <cstdlib>

#include "common/services/Log.h"

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

STDAPI DllRegisterServer() {
    LogMessage(LogDebug, LogUnknown, L"[secman double] DllRegisterServer");
    wchar_t value[32] = {};
    if (!GetEnvironmentVariableW(L"PL_SECMAN_REGISTER_RESULT", value, 32)) return S_OK;
    return static_cast<HRESULT>(wcstoul(value, nullptr, 16));
}

STDAPI DllUnregisterServer() { return S_OK; }
