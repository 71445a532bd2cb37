#include "tray/StartupServices.h"

#include <shellapi.h>

#include <string>
#include <utility>

#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "tray/ProgramModule.h"

namespace pl {

bool SingleInstanceMutex::CheckSingleInstance() {
    ScopedHandle mutex(CreateMutexW(nullptr, FALSE, wire::peer::kSingleInstanceMutex));
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) return false;
    if (mutex) mutex_ = std::move(mutex);
    return true;
}

void NotifyRunningInstance() {
    LogMessage(LogWarning, LogTray, L"Another PLEnrichment is already running!");
    const HWND running = FindWindowW(wire::peer::kTrayClass, wire::peer::kTrayTitle);
    // A null window would make the post a message to this thread and the activation a no-op at best.
    if (!running) return;
    SetForegroundWindow(running);
    PostMessageW(running, WM_COMMAND, wire::tray::kCommandStartWriting, 0);
}

void StartLoggerOnStartup() {
    DWORD loggerOnStartup = 0;
    ReadRegistryDword(HKEY_CURRENT_USER, kDebugKey, L"LoggerOnStartup", loggerOnStartup);
    if (!loggerOnStartup || FindWindowW(wire::peer::kLoggerClass, nullptr)) return;
    const std::wstring path = ProgramFolder() + L"PLLogger.exe";
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
}

}  // namespace pl
