#pragma once
// A check in another application starts here: the manager window receives the global hot key, decides
// whether a request may start, makes the hook of the target's bitness the active one, records what kind
// of request is pending, guards it with a 3000 ms timer and injects the private trigger key, to which the
// hook library in the foreground application reacts. The hook then asks once what the key meant.
//
// Request states: idle -> triggered (pending, kind 1 to 3, guard running) -> the hook asked (kind 0) ->
// editor open (guard stopped) -> idle (the editor's finish message). The guard, the hook's "cannot read
// the text" and the dictionary's text also end a request.

#include <windows.h>

#include "common/wire/WireProtocol.h"

namespace pl {

class Tray64Companion;

class HotkeyRequests {
public:
    // What the requests need of the manager.
    class Host {
    public:
        virtual HWND ManagerWindow() const = 0;
        // The 32-bit keyboard hook library in (true) or out (false).
        virtual bool SetKeyboardHook(bool on) = 0;
        // The editor brought to the front (the busy box's end).
        virtual void BringEditorToFront() = 0;

    protected:
        ~Host() = default;
    };

    static const UINT_PTR kGuardTimerId = 1;
    static const UINT kGuardTimeoutMs = 3000;

    explicit HotkeyRequests(Host& host) : host_(host) {}

    // WM_HOTKEY: 1 when the request went on or there was nothing to do, 0 when refused.
    LRESULT OnHotKey();
    // 1324, sent by the hook on the trigger key: the pending kind, which is then cleared.
    LRESULT OnQueryHotkeyMode();
    // 1141: the editor exists; the guard stops, the editor stays pending.
    void OnEditorStarted();
    // 1142: the editor closed; the remembered target window gets the focus back.
    void OnEditorFinished();
    // 1140: the hook could not read the target's text.
    void OnCantReadTargetText();
    // Timer 1: the editor never opened.
    void OnGuardTimer();
    // 1123: the floating button's foreground window and the window it serves, for the next hot key.
    void OnFloatingButtonTarget(HWND foreground, HWND target);
    // 1143 and the hot key's own switch: the hook of the target's bitness becomes the active one; with
    // reinject (and no editor pending) the trigger goes again as a floating-button request.
    void SwitchHookBitness(bool to64, bool reinject);
    // The dictionary shortcut's request for target (kind 2): the hook in the target copies the
    // selection and sends it back, as for the hot key, but no check of whether a request may start.
    void TriggerDictionary(HWND target) { Trigger(target, static_cast<int>(wire::manager::kHotkeyDictionary)); }

    // Ends the request: guard stopped, nothing pending (also the manager's end).
    void Reset();

    bool EditorPending() const { return editorPending_; }
    int PendingKind() const { return pendingKind_; }
    bool LastTargetWas64() const { return lastTargetWas64_; }
    bool Hook32Active() const { return hook32Active_; }
    // The window that gets the focus back when the editor closes (the dictionary and the notifier set it).
    void SetRememberedTarget(HWND window) { rememberedTarget_ = window; }
    HWND RememberedTarget() const { return rememberedTarget_; }
    // A pending e-mail check keeps the hook of its Outlook's bitness (0 none, 1 32-bit, 2 64-bit).
    void SetEmailCheckBitness(int bitness) { emailCheckBitness_ = bitness; }
    int EmailCheckBitness() const { return emailCheckBitness_; }

private:
    // The request for target: bitness switch, pending state, guard, trigger key.
    void Trigger(HWND target, int kind);
    void StartGuard();
    void StopGuard();
    void ShowEditorBusyBox();

    Host& host_;
    bool editorPending_ = false;
    int pendingKind_ = 0;
    HWND pendingTarget_ = nullptr;
    bool lastTargetWas64_ = false;
    bool hook32Active_ = true;
    int emailCheckBitness_ = 0;
    bool busyBoxUp_ = false;
    HWND fbForeground_ = nullptr;
    HWND fbTarget_ = nullptr;
    HWND rememberedTarget_ = nullptr;
};

// The private trigger key: virtual key 0xFC with scan code 158, down then up.
void InjectTriggerKey();

}  // namespace pl
