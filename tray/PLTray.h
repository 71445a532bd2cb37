#pragma once
// The resident program's tray window: a hidden top-level window of class "PLTRAY" (titled "PlTrayWnd"
// once start-up is complete) that owns the manager and the notification icon. It takes the menu's
// commands (which another process may also post), animates the icon while server requests run, asks
// before shutting down, and shuts down in order, retrying while another process's system window is open.

#include <windows.h>

#include "common/framework/Window.h"
#include "tray/PLManager.h"
#include "tray/SystemTray.h"
#include "tray/TrayMenu.h"
#include "tray/BusyAnimation.h"

namespace pl {

class PLTray : public WindowBase {
public:
    static const UINT_PTR kShutdownRetryTimer = 1;
    static const UINT kShutdownRetryMs = 300;
    static const int kShutdownRetries = 5;

    PLTray();
    // The manager's clean-up (nothing when shutdown already ran it).
    ~PLTray() override;

    // The window (class "PLTRAY", no title yet, no style bits, not shown); the manager starts inside its
    // creation. Null when it could not be created.
    HWND CreateTrayWindow();
    // The title by which the other processes find the tray, given once start-up is complete.
    void SetReadyTitle();

    PLManager& Manager() { return manager_; }
    SystemTray& Icon() { return systemTray_; }
    HMENU Menu() const { return menu_.Handle(); }
    int AnimationFrame() const { return busy_.Frame(); }
    bool DialogUp() const { return dialogUp_; }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    LRESULT OnCreate();
    bool OnCommand(UINT command);
    void OnShutdownCommand();
    void OnShutdown();
    void FinishShutdown();
    void OnShutdownRetry();
    void OnSettingsChanged();

    PLManager manager_;
    SystemTray systemTray_;
    TrayMenu menu_;
    BusyAnimation busy_{systemTray_, nullptr};
    bool dialogUp_ = false;
    int shutdownRetries_ = 0;
};

}  // namespace pl
