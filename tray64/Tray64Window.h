#pragma once
// The companion's one window: hidden, of class "PLTRAY64", titled "PlTrayWnd64" (the resident program
// finds it by that title). It carries out the resident program's orders (the 64-bit keyboard hook, the
// word at a point of a 64-bit window) and ends the program when told to close, or by itself at the
// first tick of its timer after the resident program's manager window is gone.

#include <windows.h>

#include <string>

#include "common/framework/Window.h"
#include "tray64/CaptureAtPoint.h"
#include "tray64/HookwireHook.h"

namespace pl {

class Tray64Window : public WindowBase {
public:
    static constexpr wchar_t kClassName[] = L"PLTRAY64";
    // How often the window looks for the manager window.
    static const UINT kWatchPeriodMs = 2000;

    explicit Tray64Window(const std::wstring& programFolder);

    // Registers the class, creates the window and starts its timer; false when there is no window.
    bool Start();

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    static const UINT_PTR kWatchTimer = 1;

    // Destroyed in reverse: the hook is removed before the capture component is freed.
    CaptureAtPoint capture_;
    HookwireHook hook_;
};

}  // namespace pl
