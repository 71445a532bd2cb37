#include "tray64/Tray64Window.h"

#include <windowsx.h>

#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"

namespace pl {

Tray64Window::Tray64Window(const std::wstring& programFolder) : capture_(programFolder), hook_(programFolder) {}

bool Tray64Window::Start() {
    if (!RegisterWindowClass(kClassName)) return false;
    if (!Create(kClassName, wire::peer::kTray64Title, 0)) return false;
    SetTimer(Handle(), kWatchTimer, kWatchPeriodMs, nullptr);
    return true;
}

bool Tray64Window::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case wire::tray64::WM_PL_TRAY64_SET_HOOK:
        result = hook_.SetHook(wParam != 0, static_cast<DWORD>(lParam)) ? 1 : 0;
        return true;
    case wire::tray64::WM_PL_TRAY64_CAPTURE_TEXT:
        // The resident program is 32-bit: its window handle arrives in the low 32 bits, which a 64-bit
        // process widens by sign, as Windows widens handles.
        result = capture_.Capture(HandleFromWire(static_cast<LONG>(static_cast<ULONG>(wParam))), GET_X_LPARAM(lParam),
                                  GET_Y_LPARAM(lParam));
        return true;
    case WM_TIMER:
        if (wParam == kWatchTimer && !FindWindowW(nullptr, wire::peer::kManagerTitle)) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        result = 0;
        return true;
    case WM_CLOSE:
        KillTimer(window, kWatchTimer);
        DestroyWindow(window);
        result = 0;
        return true;
    default:
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

void Tray64Window::OnFinalMessage(HWND) { PostQuitMessage(0); }

}  // namespace pl
