#include "tray/HookLibraries.h"

#include "common/services/Format.h"
#include "common/services/Log.h"

namespace pl {

namespace {

typedef BOOL(WINAPI* KeyboardInstallFn)(DWORD threadId, HHOOK* outHook);
typedef BOOL(WINAPI* MouseInstallFn)();
typedef BOOL(WINAPI* UninstallFn)();

HINSTANCE g_instance = nullptr;

template <class Fn>
Fn ExportOf(const ProgramModule& module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(module.Export(name)));
}

struct PokeSearch {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindFirstWindowOfProcess(HWND window, LPARAM context) {
    PokeSearch* search = reinterpret_cast<PokeSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != search->processId) return TRUE;
    search->window = window;
    return FALSE;
}

// UnInstallHook of a loaded library; a missing export is logged and counts as 0.
BOOL CallUninstall(const ProgramModule& module) {
    const UninstallFn uninstall = ExportOf<UninstallFn>(module, "UnInstallHook");
    if (!uninstall) {
        LogMessage(LogError, LogTray, L"Failed to get proc address of 'UnInstallHook' with last error %d",
                   static_cast<int>(GetLastError()));
        return FALSE;
    }
    return uninstall();
}

}  // namespace

void SetProgramInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE ProgramInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }

void PokeHookedProcesses(const std::vector<DWORD>& processIds) {
    for (DWORD processId : processIds) {
        PokeSearch search = {processId, nullptr};
        EnumWindows(&FindFirstWindowOfProcess, reinterpret_cast<LPARAM>(&search));
        if (!search.window) continue;
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(search.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &ignored);
    }
}

bool KeyboardHookLibrary::Install() {
    if (module_.Loaded()) return true;
    if (!module_.Load()) {
        LogMessage(LogError, LogTray, L"Failed to install hook from module '%s' with last error %d",
                   module_.Path().c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    const KeyboardInstallFn install = ExportOf<KeyboardInstallFn>(module_, "InstallHook");
    if (!install) {
        LogMessage(LogError, LogTray, L"Failed to get proc address of 'InstallHook' with last error %d",
                   static_cast<int>(GetLastError()));
        module_.Free();
        return false;
    }
    const BOOL result = install(0, nullptr);
    if (result) {
        LogMessage(LogDebug, LogTray, L"Successfully installed global 32 bits keyboard hook");
    } else {
        LogMessage(LogError, LogTray,
                   L"The 32 bits keyboard hook was not installed (last error %d); its library is unloaded",
                   static_cast<int>(GetLastError()));
        module_.Free();
    }
    return result == 1;
}

bool KeyboardHookLibrary::Uninstall() {
    if (!module_.Loaded()) return true;
    const BOOL result = CallUninstall(module_);
    module_.Free();
    LogMessage(LogDebug, LogTray, L"Successfully uninstalled global 32 bits keyboard hook");
    PokeHookedProcesses(processes_);
    return result == 1;
}

bool MouseHookLibrary::Install() {
    if (!module_.Loaded() && !module_.Load()) {
        LogMessage(LogError, LogTray, L"Failed to install mouse hook from module '%s' with last error %d",
                   module_.Path().c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    const MouseInstallFn install = ExportOf<MouseInstallFn>(module_, "InstallHook");
    if (!install) {
        LogMessage(LogError, LogTray, L"Failed to get proc address of 'InstallHook' with last error %d",
                   static_cast<int>(GetLastError()));
        return false;
    }
    if (install()) return true;
    const DWORD error = GetLastError();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const DWORD version = GetVersion();
#pragma GCC diagnostic pop
    const std::wstring text = FormatWideString(
        511,
        L"Unexpected Penlark dictionary key failure (error %d, instance=%#x, version=%d.%d.%d). Please contact support",
        static_cast<int>(error), static_cast<unsigned>(reinterpret_cast<UINT_PTR>(ProgramInstance())),
        static_cast<int>(LOBYTE(LOWORD(version))), static_cast<int>(HIBYTE(LOWORD(version))),
        static_cast<int>(HIWORD(version)));
    MessageBoxW(nullptr, text.c_str(), L"Penlark", MB_OK);
    return false;
}

bool MouseHookLibrary::Uninstall() {
    if (!module_.Loaded()) return true;
    const BOOL result = CallUninstall(module_);
    module_.Free();
    PokeHookedProcesses(processes_);
    return result == 1;
}

}  // namespace pl
