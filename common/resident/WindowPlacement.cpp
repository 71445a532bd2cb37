#include "common/resident/WindowPlacement.h"

namespace pl {

HWND GetForegroundFocusWindow(bool* sameThread, bool* sameProcess) {
    if (sameThread) *sameThread = false;
    if (sameProcess) *sameProcess = false;
    const HWND foreground = GetForegroundWindow();
    if (!foreground) return nullptr;
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(foreground, &processId);
    if (!threadId) return nullptr;
    if (sameThread) *sameThread = threadId == GetCurrentThreadId();
    if (sameProcess) *sameProcess = processId == GetCurrentProcessId();
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
    return info.hwndFocus;
}

RECT CenterRectInArea(const RECT& area, int width, int height) {
    const int centerX = (area.left + area.right) / 2;
    const int centerY = (area.top + area.bottom) / 2;
    RECT rect;
    rect.left = centerX - width / 2;
    rect.top = centerY - height / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

RECT GetCenteredWorkAreaRect(int width, int height) {
    RECT area = {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) {
        area.right = GetSystemMetrics(SM_CXSCREEN);
        area.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    return CenterRectInArea(area, width, height);
}

}  // namespace pl
