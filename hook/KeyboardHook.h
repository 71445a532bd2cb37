#pragma once
// The hook library's global keyboard hook: installed by the resident program (and by the 64-bit
// companion for the 64-bit build), it runs inside every application of that bitness that gets keyboard
// input, on the thread that gets the key. Each key is examined in a fixed order: the focus, the
// system's own windows, an open editor, the processes never served, the notifier's keys, the trigger
// key that starts a capture, the floating button's typing keys, and the key-ups that end a simulated
// copy or paste. Everything but the trigger key passes on to the application.

#include <windows.h>

#include <string>

namespace pl {

// The exports (HookMain.cpp forwards to these).
BOOL InstallKeyboardHook(DWORD threadId, HHOOK* outHook);
BOOL UninstallKeyboardHook();

// The WH_KEYBOARD procedure.
LRESULT CALLBACK HotKeyHookProc(int code, WPARAM virtualKey, LPARAM keyData);

// The examination of one key whose focus window is served; true swallows the key.
bool HandleHotKeyHookKey(UINT virtualKey, bool keyUp);

// Whether the hook serves this process now (exe: the lower-cased executable name), with the foreground
// window given or asked for.
bool IsProcessApplicable(const std::wstring& exe);
bool IsProcessApplicable(const std::wstring& exe, HWND foreground);
// The window's root is one of the system's own windows ("Penlark class", "Penlark Tolvane class").
bool IsProductWindow(HWND window);

// While a step of ours runs that may serve the thread's messages (the editor's start dispatches what is
// waiting), the keys those messages bring pass on untouched: a capture is never started inside another.
class HookWorkScope {
public:
    HookWorkScope();
    ~HookWorkScope();
    HookWorkScope(const HookWorkScope&) = delete;
    HookWorkScope& operator=(const HookWorkScope&) = delete;
    static bool Active();
};

// Dispatches what waits in the calling thread's queue (at most a bounded number of messages, so that a
// window that keeps repainting cannot hold the loop). A WM_QUIT is put back for the application's own
// loop and ends the dispatch. Used inside the hook procedure and our timers only under HookWorkScope.
void DispatchWaitingMessages();

}  // namespace pl
