#pragma once
// Thread hooks shared by the windows of one user-interface thread.
//
// Several windows on one thread want that thread's keystrokes, mouse messages or window-procedure
// returns. The registry installs at most one Windows hook of each kind per thread (a thread hook of
// this process: no module, never a global hook), shares it among the interested windows of that
// thread and removes it when the last one leaves.
//
// All state is process-wide; a ThreadHookRegistry object carries none, so windows may each hold one.
// Every callback runs on the thread whose input it sees, with the user data registered on that
// thread. Handlers and hooks must be added and removed on the thread they serve.

#include <windows.h>

namespace pl {

// Returns true to consume the key: it then reaches neither later handlers nor the focused window.
typedef bool (*KeyboardHandler)(void* userData, UINT virtualKey, bool keyUp);
typedef void (*MouseHookCallback)(void* userData, UINT message, const MOUSEHOOKSTRUCT& info);
typedef void (*CallWndProcRetCallback)(void* userData, const CWPRETSTRUCT& info);

class ThreadHookRegistry {
public:
    // Registers a keyboard handler for the calling thread, installing the thread's keyboard hook
    // when it has none. Handlers run in registration order. Returns the handler id (ids are never
    // reused within the process), or 0 when the hook cannot be installed.
    static DWORD AddKeyboardHandler(KeyboardHandler handler, void* userData);

    // Removes a handler; the last handler of a thread takes that thread's keyboard hook with it, and
    // the result is then that of the unhook. Id 0 does nothing and returns false; an unknown id
    // returns true. A handler may add or remove handlers while it runs.
    static bool RemoveKeyboardHandler(DWORD handlerId);

    // Install the calling thread's hook of that kind with its callback. False, with nothing changed,
    // when the thread already has one or the hook cannot be installed.
    static bool InstallMouseHook(MouseHookCallback callback, void* userData);
    static bool InstallCallWndProcRetHook(CallWndProcRetCallback callback, void* userData);

    // Remove the calling thread's hook of that kind: the unhook result, or true when it had none.
    static bool RemoveMouseHook();
    static bool RemoveCallWndProcRetHook();

    // Hooks the window-procedure returns of another thread of this process for one owner: the callback
    // runs on that thread with this owner's data. Several owners may hook one thread; each gets a hook
    // of its own and every owner's callback sees each return once, in installation order. Returns the
    // hook, or null (also for thread id 0, which would make a global hook). The owner removes it with
    // RemoveCallWndProcRetHookForThread, never with UnhookWindowsHookEx, which would leave its callback
    // in the registry.
    static HHOOK InstallCallWndProcRetHookForThread(DWORD threadId, CallWndProcRetCallback callback,
                                                    void* userData);

    // Unhooks a hook that InstallCallWndProcRetHookForThread returned and forgets its callback. When its
    // callback is running on the hooked thread, waits for it to return (serving messages sent to the
    // calling thread meanwhile), so that the owner may free its data once this returns; from within a
    // callback on the hooked thread itself it does not wait. The unhook result; null gives false, a hook
    // that is not (or no longer) registered gives true.
    static bool RemoveCallWndProcRetHookForThread(HHOOK hook);
};

}  // namespace pl
