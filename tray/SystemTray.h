#pragma once
// The resident program's notification-area icon: a hidden window of class "PLSYSTEMTRAY" that receives
// the icon's callback message, the record handed to Shell_NotifyIcon, the popup menu it opens, and the
// icon handle it shows. Menu commands go to the owner window (the tray window).
//
// The icon shown is owned here: a new one is handed to the shell before the old one is destroyed, so
// the shell never holds a handle that is gone. The shell's call is a seam for tests.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "common/framework/Window.h"

namespace pl {

// Shell_NotifyIconW, or a test double.
typedef BOOL(WINAPI* NotifyIconFn)(DWORD message, PNOTIFYICONDATAW data);
// Null restores the shell's; returns the one it replaces.
NotifyIconFn SetNotifyIconForTesting(NotifyIconFn notify);

// The size of the Windows XP form of the record: it has the guid field and no balloon icon.
const DWORD kNotifyIconDataXpSize = FIELD_OFFSET(NOTIFYICONDATAW, guidItem) + sizeof(GUID);
const UINT kTrayIconId = 1;

class SystemTray {
public:
    SystemTray();
    // RemoveIcon, then the window goes.
    ~SystemTray();
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    // Creates the window when it does not exist, then NIM_ADD with the icon (taken over), the tooltip and
    // the menu whose commands go to owner. False when the shell refused the icon (it is added again when
    // the shell announces itself with "TaskbarCreated").
    bool AddIcon(HWND owner, HMENU menu, const std::wstring& tooltip, HICON icon);
    // NIM_MODIFY with the icon (taken over); the one shown before is destroyed afterwards.
    bool ChangeIcon(HICON icon);
    bool ChangeTooltip(const std::wstring& tooltip);
    // NIM_DELETE when the icon was added; the icon handle is destroyed, the window and the menu stay.
    void RemoveIcon();
    void DestroyWindow();

    bool IconAdded() const { return added_; }
    HWND Window() const { return window_.Handle(); }
    HICON CurrentIcon() const { return icon_; }
    HMENU Menu() const { return menu_; }

    // The x at which the menu opens for a cursor at point: unchanged on a monitor, else clamped into the
    // work area of the nearest monitor.
    static int ClampMenuX(POINT point);

private:
    class TrayWindow : public WindowBase {
    public:
        explicit TrayWindow(SystemTray& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        SystemTray& owner_;
    };

    bool EnsureWindow();
    void OnIconMessage(LPARAM mouseMessage);
    bool Notify(DWORD message, UINT flags);

    TrayWindow window_{*this};
    bool added_ = false;
    NOTIFYICONDATAW data_ = {};
    HMENU menu_ = nullptr;
    HICON icon_ = nullptr;
    HWND owner_ = nullptr;
    UINT taskbarCreated_ = 0;
};

}  // namespace pl
