#include "tray/HotkeyRequests.h"

#include <string>

#include "common/resident/ProcessBitness.h"
#include "common/resident/WindowPlacement.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"
#include "tray/Tray64Companion.h"
#include "tray/core/HotkeyRules.h"

namespace pl {

namespace {

unsigned Hex(HWND window) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)); }

bool IsEditorWindow(HWND window) {
    wchar_t title[64] = {};
    return window && GetWindowTextW(window, title, 64) && lstrcmpW(title, wire::peer::kEditorTitle) == 0;
}

// Ctrl+R: the editor's own recheck, when the hot key is pressed inside the editor.
void InjectEditorRecheck() {
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event('R', 0, 0, 0);
    keybd_event('R', 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

}  // namespace

void InjectTriggerKey() {
    keybd_event(static_cast<BYTE>(wire::PL_TRIGGER_KEY), static_cast<BYTE>(wire::PL_TRIGGER_SCAN_CODE), 0, 0);
    keybd_event(static_cast<BYTE>(wire::PL_TRIGGER_KEY), static_cast<BYTE>(wire::PL_TRIGGER_SCAN_CODE), KEYEVENTF_KEYUP,
                0);
}

LRESULT HotkeyRequests::OnHotKey() {
    bool sameThread = false, sameProcess = false;
    const HWND focus = GetForegroundFocusWindow(&sameThread, &sameProcess);
    HWND foreground = GetForegroundWindow();
    if (!foreground) foreground = fbForeground_;
    const HWND target = focus ? focus : fbTarget_;
    fbForeground_ = nullptr;
    fbTarget_ = nullptr;

    HotkeyState state;
    state.foregroundIsManagerThread = sameThread;
    state.editorPending = editorPending_;
    state.pendingKind = pendingKind_;
    state.busyBoxUp = busyBoxUp_;
    state.pendingTargetGone = pendingTarget_ && !IsWindow(pendingTarget_);
    switch (DecideHotkey(state)) {
    case HotkeyAction::OwnWindow:
        if (IsEditorWindow(foreground)) InjectEditorRecheck();
        return 1;
    case HotkeyAction::RefuseLogged:
        LogMessage(LogWarning, LogTray, L"PL hotkey clicked while PL editor is still open!!!");
        return 0;
    case HotkeyAction::RefuseWithBox:
        LogMessage(LogWarning, LogTray, L"PL hotkey clicked while PL editor is still open!!!");
        ShowEditorBusyBox();
        return 0;
    case HotkeyAction::ClearAbandonedAndStart:
        LogMessage(LogWarning, LogTray,
                   L"The editor of the request for window %#x never reported its end, and that window is gone: the "
                   L"request is cleared",
                   Hex(pendingTarget_));
        Reset();
        break;
    case HotkeyAction::StartRequest:
        break;
    }
    LogMessage(LogInfo, LogTray, L"PL received on foreground window %#x isSameThread = %d, isSameProcess = %d",
               Hex(foreground), 0, sameProcess ? 1 : 0);
    if (!target) return 1;
    Trigger(target, wire::manager::kHotkeyCheck);
    return 1;
}

void HotkeyRequests::Trigger(HWND target, int kind) {
    const bool to64 = IsWindowIn64BitProcess(target);
    if (to64 != lastTargetWas64_) SwitchHookBitness(to64, false);
    lastTargetWas64_ = to64;
    editorPending_ = true;
    pendingTarget_ = target;
    StartGuard();
    pendingKind_ = kind;
    InjectTriggerKey();
}

void HotkeyRequests::ShowEditorBusyBox() {
    busyBoxUp_ = true;
    MessageBoxW(nullptr, L"Penlark editor is already open. Please close the editor and try again.", L"Penlark",
                MB_TOPMOST | MB_ICONWARNING);
    busyBoxUp_ = false;
    host_.BringEditorToFront();
}

LRESULT HotkeyRequests::OnQueryHotkeyMode() {
    const int kind = pendingKind_;
    pendingKind_ = 0;
    return kind;
}

void HotkeyRequests::OnEditorStarted() {
    StopGuard();
    pendingKind_ = 0;
}

void HotkeyRequests::OnEditorFinished() {
    editorPending_ = false;
    pendingKind_ = 0;
    pendingTarget_ = nullptr;
    if (rememberedTarget_) {
        ActivateWindow(rememberedTarget_, true);
        rememberedTarget_ = nullptr;
    }
}

void HotkeyRequests::OnCantReadTargetText() {
    LogMessage(LogInfo, LogTray, L"OnNotifyCantReadTargetText");
    Reset();
}

void HotkeyRequests::OnGuardTimer() {
    LogMessage(LogError, LogTray, L"Timeout occured while waiting for the Quill editor to open");
    Reset();
}

void HotkeyRequests::OnFloatingButtonTarget(HWND foreground, HWND target) {
    LogMessage(LogError, LogTray, L"OnNotifyFBTargetWnd: %#x, %#x", Hex(foreground), Hex(target));
    fbForeground_ = foreground;
    fbTarget_ = target;
}

void HotkeyRequests::SwitchHookBitness(bool to64, bool reinject) {
    HookBitnessState state;
    state.editorPending = editorPending_;
    state.lastTargetWas64 = lastTargetWas64_;
    state.hook32Active = hook32Active_;
    state.emailCheckBitness = emailCheckBitness_;
    for (HookStep step : PlanHookBitnessSwitch(to64, state)) {
        switch (step) {
        case HookStep::Unload32:
            host_.SetKeyboardHook(false);
            break;
        case HookStep::Remove64:
            Tray64Companion::SetHook(false);
            break;
        case HookStep::Install64:
            if (Tray64Companion::Find()) {
                Tray64Companion::SetHook(true);
            } else {
                LogMessage(LogError, LogTray,
                           L"PL hotkey clicked on a 64 bits window. However failed to find the PlTray64 window!");
            }
            break;
        case HookStep::Load32:
            host_.SetKeyboardHook(true);
            break;
        }
    }
    hook32Active_ = !to64;
    if (reinject && !editorPending_) {
        pendingKind_ = wire::manager::kHotkeyFloatingButton;
        InjectTriggerKey();
    }
}

void HotkeyRequests::Reset() {
    StopGuard();
    editorPending_ = false;
    pendingKind_ = 0;
    pendingTarget_ = nullptr;
}

void HotkeyRequests::StartGuard() {
    if (const HWND manager = host_.ManagerWindow()) SetTimer(manager, kGuardTimerId, kGuardTimeoutMs, nullptr);
}

void HotkeyRequests::StopGuard() {
    if (const HWND manager = host_.ManagerWindow()) KillTimer(manager, kGuardTimerId);
}

}  // namespace pl
