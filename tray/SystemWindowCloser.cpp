#include "tray/SystemWindowCloser.h"

#include <vector>

#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

BOOL CALLBACK CollectForeignHtmlWindows(HWND window, LPARAM context) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId()) return TRUE;
    if (lstrcmpiW(GetWindowClassName(window).c_str(), wire::peer::kHtmlWindowClass) != 0) return TRUE;
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

}  // namespace

bool AskSystemWindowsToClose() {
    // All of them, not the first found: the program's own hidden editor is one of the class and may
    // well come first.
    std::vector<HWND> windows;
    EnumWindows(&CollectForeignHtmlWindows, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        wchar_t caption[513] = {};
        GetWindowTextW(window, caption, 513);
        DWORD processId = 0;
        const DWORD threadId = GetWindowThreadProcessId(window, &processId);
        const unsigned handle = static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window));
        LogMessage(
            LogWarning, LogTray,
            L"Penlark window (hwnd = %d , %#x, caption = '%s', thread = %d , %#x, process = %d , %#x) is still open "
            L"during shutdown",
            handle, handle, caption, threadId, threadId, processId, processId);
        ActivateWindow(window, false);
        PostMessageW(window, wire::WM_PL_CLOSE_WINDOW, 1, 0);
    }
    return windows.empty();
}

}  // namespace pl
