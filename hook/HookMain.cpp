// The hook library's entry point and its two exports. DllMain records the module and refuses the shell;
// nothing else runs when the library is mapped into an application (no logging, no window or COM work,
// no loading): what the library needs in a process it takes at its first hook call.
#include <windows.h>

#include "common/framework/Guard.h"
#include "common/win/WideText.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "hook/core/HookRules.h"

namespace {

// Any path holding "explorer.exe": the shell, whose every window the hook would otherwise slow down.
bool IsShellProcess() {
    try {
        const std::wstring path = pl::LowerAscii(pl::ProcessExecutablePath());
        return pl::hookrules::IsExplorerPath(pl::ToU16(path));
    } catch (...) {
        return false;  // out of memory this early: the hook procedure will find out the rest
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (IsShellProcess()) return FALSE;
        pl::HookProcess().module = instance;
        DisableThreadLibraryCalls(instance);
    }
    // At detach nothing runs: while the library owns a window or a timer in this process it is pinned
    // (PinHookModule), so it only goes with the process or when nothing of it is left to clean up.
    return TRUE;
}

extern "C" BOOL WINAPI InstallHook(DWORD threadId, HHOOK* outHook) {
    return pl::GuardCall(L"InstallHook", FALSE, [&] { return pl::InstallKeyboardHook(threadId, outHook); });
}

extern "C" BOOL WINAPI UnInstallHook() {
    return pl::GuardCall(L"UnInstallHook", FALSE, [] { return pl::UninstallKeyboardHook(); });
}
