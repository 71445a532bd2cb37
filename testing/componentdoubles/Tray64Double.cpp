// A stand-in for the 64-bit companion PLTray64.exe (tests copy it into a test program folder under that
// name): a hidden window titled "PlTrayWnd64" that writes a log record for its start (with its command
// line) and for each WM_PL_TRAY64_SET_HOOK, and ends on WM_CLOSE, or by itself as soon as the resident
// program's manager window is not there (also when the program ended before this one came up), so that
// no test leaves it behind.
#include <windows.h>

#include "common/services/Log.h"
#include "common/wire/WireProtocol.h"

namespace {

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

const UINT_PTR kWatchTimer = 1;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case pl::wire::tray64::WM_PL_TRAY64_SET_HOOK:
        LogMessage(LogDebug, LogUnknown, L"[tray64 double] set hook %d, %d", static_cast<int>(wParam),
                   static_cast<int>(lParam));
        return 1;
    case WM_TIMER:
        if (!FindWindowW(nullptr, pl::wire::peer::kManagerTitle)) DestroyWindow(window);
        return 0;
    case WM_CLOSE:
        LogMessage(LogDebug, LogUnknown, L"[tray64 double] close");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PLTray64Double";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, pl::wire::peer::kTray64Title, 0, 0, 0, 0, 0,
                                        nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    LogMessage(LogDebug, LogUnknown, L"[tray64 double] started with '%s'", commandLine ? commandLine : L"");
    SetTimer(window, kWatchTimer, 200, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
