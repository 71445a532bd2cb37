#pragma once
// The notification icon's busy animation: while server requests run (WM_PL_REQUEST_STARTED and
// WM_PL_REQUEST_FINISHED, forwarded by the manager from the engine), the icon shows frames 138 to 147,
// one every 100 ms; when the last request has ended, or its window is gone, the idle icon 107 returns.

#include <windows.h>

#include "tray/core/BusyRequests.h"

namespace pl {

class SystemTray;

class BusyAnimation {
public:
    static const UINT_PTR kTimerId = 2;
    static const UINT kFrameMs = 100;

    // The frames go to icon; the timer runs on timerWindow (whose WM_TIMER kTimerId comes to OnTimer).
    BusyAnimation(SystemTray& icon, HWND timerWindow) : icon_(icon), timerWindow_(timerWindow) {}
    BusyAnimation(const BusyAnimation&) = delete;
    BusyAnimation& operator=(const BusyAnimation&) = delete;

    void SetTimerWindow(HWND window) { timerWindow_ = window; }
    // window: the request's window (wParam of the engine's message; 0 names none).
    void OnRequestStarted(WPARAM window);
    void OnRequestFinished(WPARAM window);
    void OnTimer();
    // The timer stops (the icon is going away).
    void Stop();

    // 0 when idle, else the frame shown last.
    int Frame() const { return frame_; }
    size_t Requests() const { return busy_.Count(); }

private:
    void ShowIdle();

    SystemTray& icon_;
    HWND timerWindow_;
    BusyRequests busy_;
    int frame_ = 0;
};

// An icon of this program's resources at the notification area's size, owned by the caller.
HICON LoadTrayIcon(int resource);

}  // namespace pl
