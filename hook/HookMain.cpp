#include <windows.h>

// The hook library mapped into other applications. DllMain only records the module handle.
namespace pl {
namespace {
HINSTANCE g_module = nullptr;
}
}  // namespace pl

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) pl::g_module = instance;
    return TRUE;
}

extern "C" BOOL WINAPI InstallHook() { return FALSE; }
extern "C" BOOL WINAPI UnInstallHook() { return FALSE; }
