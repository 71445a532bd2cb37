#include "tray/BusyAnimation.h"

#include "tray/SystemTray.h"

namespace pl {

HICON LoadTrayIcon(int resource) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

void BusyAnimation::OnRequestStarted(WPARAM window) {
    busy_.Started(static_cast<uint64_t>(window));
    if (timerWindow_) SetTimer(timerWindow_, kTimerId, kFrameMs, nullptr);
}

void BusyAnimation::OnRequestFinished(WPARAM window) {
    busy_.Finished(static_cast<uint64_t>(window));
    if (busy_.Empty()) ShowIdle();
}

void BusyAnimation::OnTimer() {
    busy_.DropGone(
        [](uint64_t window) { return IsWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(window))) != FALSE; });
    if (busy_.Empty()) {
        ShowIdle();
        return;
    }
    frame_ = NextBusyFrame(frame_);
    icon_.ChangeIcon(LoadTrayIcon(frame_));
}

void BusyAnimation::ShowIdle() {
    if (timerWindow_) KillTimer(timerWindow_, kTimerId);
    // The idle icon is shown already when no frame ever was.
    if (frame_ != 0) icon_.ChangeIcon(LoadTrayIcon(kIdleIconId));
    frame_ = 0;
}

void BusyAnimation::Stop() {
    if (timerWindow_) KillTimer(timerWindow_, kTimerId);
}

}  // namespace pl
