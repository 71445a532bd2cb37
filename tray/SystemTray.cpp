#include "tray/SystemTray.h"

#include "common/services/Log.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

NotifyIconFn g_notify = nullptr;

BOOL CallNotify(DWORD message, PNOTIFYICONDATAW data) {
    return g_notify ? g_notify(message, data) : Shell_NotifyIconW(message, data);
}

void CopyTooltip(NOTIFYICONDATAW& data, const std::wstring& tooltip) {
    lstrcpynW(data.szTip, tooltip.c_str(), static_cast<int>(sizeof data.szTip / sizeof data.szTip[0]));
}

}  // namespace

NotifyIconFn SetNotifyIconForTesting(NotifyIconFn notify) {
    const NotifyIconFn previous = g_notify;
    g_notify = notify;
    return previous;
}

SystemTray::SystemTray() {
    data_.cbSize = kNotifyIconDataXpSize;
    data_.uID = kTrayIconId;
    data_.uCallbackMessage = wire::tray::WM_PL_TRAY_NOTIFY;
}

SystemTray::~SystemTray() {
    RemoveIcon();
    DestroyWindow();
}

bool SystemTray::EnsureWindow() {
    if (window_.Handle()) return true;
    if (!WindowBase::RegisterWindowClass(wire::peer::kSystemTrayClass)) return false;
    // The shell announces a restart (Explorer came back) with this message; the icon must be added again.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    return window_.Create(wire::peer::kSystemTrayClass, L"", 0) != nullptr;
}

bool SystemTray::Notify(DWORD message, UINT flags) {
    data_.hWnd = window_.Handle();
    data_.uFlags = flags;
    data_.hIcon = icon_;
    return CallNotify(message, &data_) != FALSE;
}

bool SystemTray::AddIcon(HWND owner, HMENU menu, const std::wstring& tooltip, HICON icon) {
    if (!EnsureWindow()) {
        if (icon) DestroyIcon(icon);
        return false;
    }
    owner_ = owner;
    menu_ = menu;
    CopyTooltip(data_, tooltip);
    if (icon_ && icon_ != icon) DestroyIcon(icon_);
    icon_ = icon;
    added_ = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (!added_)
        LogMessage(LogWarning, LogTray, L"The notification area did not take the icon (error %u)", GetLastError());
    return added_;
}

bool SystemTray::ChangeIcon(HICON icon) {
    if (!icon) return false;
    const HICON previous = icon_;
    icon_ = icon;
    const bool changed = added_ && Notify(NIM_MODIFY, NIF_ICON);
    if (previous && previous != icon) DestroyIcon(previous);
    return changed;
}

bool SystemTray::ChangeTooltip(const std::wstring& tooltip) {
    CopyTooltip(data_, tooltip);
    return added_ && Notify(NIM_MODIFY, NIF_TIP);
}

void SystemTray::RemoveIcon() {
    if (added_) {
        Notify(NIM_DELETE, 0);
        added_ = false;
    }
    if (icon_) {
        DestroyIcon(icon_);
        icon_ = nullptr;
    }
}

void SystemTray::DestroyWindow() { window_.Destroy(); }

int SystemTray::ClampMenuX(POINT point) {
    if (MonitorFromPoint(point, MONITOR_DEFAULTTONULL)) return point.x;
    const HMONITOR nearest = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!nearest || !GetMonitorInfoW(nearest, &info)) return point.x;
    if (point.x < info.rcWork.left) return info.rcWork.left;
    if (point.x > info.rcWork.right) return info.rcWork.right;
    return point.x;
}

void SystemTray::OnIconMessage(LPARAM mouseMessage) {
    if (!menu_ || GetMenuItemCount(menu_) <= 0 || !owner_) return;
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetForegroundWindow(owner_);
        PostMessageW(owner_, WM_COMMAND, GetMenuItemID(menu_, 0), 0);
        break;
    case WM_RBUTTONUP: {
        SetMenuDefaultItem(menu_, 0, TRUE);
        POINT cursor = {};
        GetCursorPos(&cursor);
        SetForegroundWindow(owner_);
        TrackPopupMenu(menu_, TPM_LEFTBUTTON, ClampMenuX(cursor), cursor.y, 0, owner_, nullptr);
        // Lets the menu close when the user clicks elsewhere (the owner must get a message after it).
        PostMessageW(owner_, WM_NULL, 0, 0);
        break;
    }
    default:
        break;
    }
}

bool SystemTray::TrayWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& result) {
    if (message == wire::tray::WM_PL_TRAY_NOTIFY) {
        owner_.OnIconMessage(lParam);
        result = 0;
        return true;
    }
    if (owner_.taskbarCreated_ && message == owner_.taskbarCreated_) {
        if (owner_.added_ || owner_.icon_) owner_.added_ = owner_.Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
        result = 0;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace pl
