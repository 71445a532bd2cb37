#include "tray/Tray64Companion.h"

#include <string>

#include "common/services/Log.h"
#include "common/win/ScopedHandles.h"
#include "common/wire/WireProtocol.h"
#include "tray/ProgramModule.h"

namespace pl {

namespace {

const DWORD kStopTimeoutMs = 5000;
const UINT kSetHookTimeoutMs = 5000;

}  // namespace

HWND Tray64Companion::Find() { return FindWindowW(nullptr, wire::peer::kTray64Title); }

bool Tray64Companion::Start(bool outlook64) {
    if (Find()) {
        LogMessage(LogWarning, LogTray, L"Failed to launch 'PLTray64.exe' - already running");
        return true;
    }
    std::wstring commandLine = L"\"" + ProgramFolder() + L"PLTray64.exe\"";
    if (outlook64) commandLine += L" outlook64";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        LogMessage(LogError, LogTray, L"Failed to create the 64 bits tray process with last error %d",
                   static_cast<int>(GetLastError()));
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool Tray64Companion::Stop() {
    const HWND window = Find();
    if (!window) return true;
    LogMessage(LogInfo, LogTray, L"Waiting for the 64 bits tray process to terminate...");
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const ScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    const DWORD openError = GetLastError();
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!process) {
        LogMessage(LogError, LogTray, L"Failed to open PLTray64 process with last error %d!",
                   static_cast<int>(openError));
        return false;
    }
    const DWORD waited = WaitServingSentMessages(process.Get(), kStopTimeoutMs);
    if (waited != WAIT_OBJECT_0) {
        LogMessage(LogError, LogTray, L"Timeout occured while waiting for PLTray64 process to terminate!");
        return false;
    }
    return true;
}

bool Tray64Companion::SetHook(bool install) {
    const HWND window = Find();
    if (!window) return false;
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, wire::tray64::WM_PL_TRAY64_SET_HOOK, install ? 1 : 0, 0, SMTO_ABORTIFHUNG,
                               kSetHookTimeoutMs, &ignored) != 0;
}

DWORD WaitServingSentMessages(HANDLE handle, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return WaitForSingleObject(handle, 0);
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1) return result;
        // Serves the sent messages only; what was posted stays queued for the message loop.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace pl
