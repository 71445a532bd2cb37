#include "tray/PLTray.h"

#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "common/wire/WireProtocol.h"
#include "tray/CloseAppDlg.h"
#include "tray/TrayTextDocClient.h"

namespace pl {

namespace {

using namespace wire;

}  // namespace

PLTray::PLTray() = default;

PLTray::~PLTray() {
    GuardCall(L"PLTray::~PLTray", 0, [this] {
        manager_.Uninit();
        return 0;
    });
}

HWND PLTray::CreateTrayWindow() {
    if (!WindowBase::RegisterWindowClass(peer::kTrayClass)) return nullptr;
    RECT none = {0, 0, 0, 0};
    return Create(peer::kTrayClass, L"", 0, 0, nullptr, &none);
}

void PLTray::SetReadyTitle() {
    if (!Handle()) return;
    SetWindowTextW(Handle(), peer::kTrayTitle);
    LogMessage(LogDebug, LogTray, L"Start-up: the tray window is titled '%s'", peer::kTrayTitle);
}

LRESULT PLTray::OnCreate() {
    dialogUp_ = false;
    busy_.SetTimerWindow(Handle());
    manager_.SetEditorClient(std::unique_ptr<TrayEditorClient>(new TrayTextDocClient));
    // Without an engine start-up goes on with what Init achieved: the icon and the keyboard hook.
    manager_.Init(Handle());
    manager_.SetDictionaryShortcut(true);
    manager_.SetHotkeyMode(true);
    manager_.Start();
    menu_.Build();
    if (systemTray_.AddIcon(Handle(), menu_.Handle(), TrayMenu::Tooltip(), LoadTrayIcon(kIdleIconId))) {
        LogMessage(LogDebug, LogTray, L"Start-up: the tray icon is added");
    }
    return 0;
}

bool PLTray::OnCommand(UINT command) {
    switch (command) {
    case tray::kCommandStartWriting:
        manager_.OnStartWriting(false);
        return true;
    case tray::kCommandWelcome:
        manager_.OnOpenWelcome();
        return true;
    case tray::kCommandDictionary:
        manager_.OnOpenDictionary();
        return true;
    case tray::kCommandTemplates:
        manager_.OnOpenTemplates();
        return true;
    case tray::kCommandSettings:
        manager_.OnOpenSettings();
        return true;
    case tray::kCommandHelp:
        manager_.OnOpenHelp();
        return true;
    case tray::kCommandShutdown:
        if (!dialogUp_) OnShutdownCommand();
        return true;
    default:
        return false;
    }
}

void PLTray::OnShutdownCommand() {
    dialogUp_ = true;
    CloseAppDlg dialog;
    const INT_PTR answer = dialog.DoModal(GetActiveWindow());
    dialogUp_ = false;
    if (answer == IDOK) OnShutdown();
}

void PLTray::OnShutdown() {
    if (systemTray_.IconAdded()) systemTray_.RemoveIcon();
    systemTray_.DestroyWindow();
    menu_.DestroyMenu();
    busy_.Stop();
    if (manager_.Shutdown()) {
        FinishShutdown();
    } else {
        SetTimer(Handle(), kShutdownRetryTimer, kShutdownRetryMs, nullptr);
    }
}

void PLTray::FinishShutdown() {
    manager_.Uninit();
    Destroy();
    // What is still queued goes to its windows before the loop ends.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    PostQuitMessage(1);
}

void PLTray::OnShutdownRetry() {
    if (manager_.Shutdown()) {
        KillTimer(Handle(), kShutdownRetryTimer);
        FinishShutdown();
        return;
    }
    if (++shutdownRetries_ < kShutdownRetries) return;
    LogMessage(LogError, LogTray, L"Penlark window is still open after %d retried. Forcing shutdown!",
               kShutdownRetries);
    KillTimer(Handle(), kShutdownRetryTimer);
    // The manager's clean-up runs when the tray object goes, after the message loop.
    PostQuitMessage(1);
}

void PLTray::OnSettingsChanged() {
    systemTray_.ChangeTooltip(TrayMenu::Tooltip());
    menu_.RefreshTexts();
}

bool PLTray::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_CREATE:
        result = OnCreate();
        return true;
    case WM_COMMAND:
        if (!OnCommand(LOWORD(wParam))) break;
        result = 0;
        return true;
    case WM_TIMER:
        if (wParam == kShutdownRetryTimer) {
            OnShutdownRetry();
        } else if (wParam == BusyAnimation::kTimerId) {
            busy_.OnTimer();
        }
        result = 0;
        return true;
    case manager::WM_PL_SETTINGS_CHANGED:
        OnSettingsChanged();
        result = 1;
        return true;
    case engine::WM_PL_REQUEST_STARTED:
        busy_.OnRequestStarted(wParam);
        result = 1;
        return true;
    case engine::WM_PL_REQUEST_FINISHED:
        busy_.OnRequestFinished(wParam);
        result = 1;
        return true;
    case WM_PL_CLOSE_WINDOW:
    case WM_CLOSE:
        // WM_CLOSE (a task manager's "end task", the system's session end) takes the orderly way too: the
        // default procedure would destroy the window and leave the program running without it.
        OnShutdown();
        result = 1;
        return true;
    default:
        break;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace pl
