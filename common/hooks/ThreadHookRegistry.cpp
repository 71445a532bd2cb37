#include "common/hooks/ThreadHookRegistry.h"

#include "common/core/BoundaryGuard.h"
#include "common/framework/Sync.h"
#include "common/hooks/KeyboardDispatch.h"
#include "common/services/Log.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

namespace pl {

namespace {

struct KeyboardEntry {
    DWORD id;
    KeyboardHandler handler;
    void* userData;
};

// One thread's keyboard hook and its handlers. Ids come from one growing counter and entries are only
// ever appended, so the list is in registration order and in ascending id order at once.
struct ThreadKeyboard {
    HHOOK hook = nullptr;
    std::vector<KeyboardEntry> handlers;
};

struct KeyboardState {
    CriticalSection lock;
    std::map<DWORD, ThreadKeyboard> threads;
    DWORD nextId = 1;  // 0 once exhausted: ids are never reused
};

template <typename Callback>
struct HookedCallback {
    HHOOK hook;
    Callback callback;
    void* userData;
};

template <typename Callback>
struct CallbackHooks {
    CriticalSection lock;
    std::map<DWORD, HookedCallback<Callback>> byThread;  // hooks each thread installed for itself
};

// A hook put on another thread. Several owners may hook one thread, each with its own Windows hook, so
// the hook handle is what names an owner's entry to its owner. Inside, entries go by a serial number: an
// unhooked entry may wait for a call under way while the system hands its handle to a new hook.
struct ForeignHook {
    DWORD serial;
    HHOOK hook;
    DWORD thread;
    CallWndProcRetCallback callback;
    void* userData;
    int running;   // calls of the callback under way on the hooked thread
    bool removed;  // unhooked: called no more, forgotten once no call is under way
};

struct CallWndProcRetHooks : CallbackHooks<CallWndProcRetCallback> {
    // The hooks put on other threads, in installation order. Kept apart, with a procedure of their
    // own, so that a thread may carry both kinds at once.
    std::vector<ForeignHook> foreign;
    // Hooked threads whose procedure is passing a return on down the hook chain, where it meets the
    // thread's other foreign hooks (see ForeignCallWndProcRetHookProc).
    std::vector<DWORD> passingOn;
    DWORD nextSerial = 1;
};

struct RegistryState {
    KeyboardState keyboard;
    CallbackHooks<MouseHookCallback> mouse;
    CallWndProcRetHooks callWndProcRet;
};

// Created on first use and never destroyed: hook procedures of other threads may still run while the
// process exits. No function-local static, and nothing done at load time.
RegistryState* volatile g_state = nullptr;

RegistryState* ExistingState() { return g_state; }

RegistryState* State() {
    RegistryState* state = g_state;
    if (state != nullptr) return state;
    RegistryState* fresh = new (std::nothrow) RegistryState;
    if (fresh == nullptr) return nullptr;
    void* previous = InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_state),
                                                       fresh, nullptr);
    if (previous != nullptr) {
        delete fresh;
        return static_cast<RegistryState*>(previous);
    }
    return fresh;
}

// A failure noted while a registry lock is held, logged once the lock is released (declare it before the
// lock): logging may wait for the log viewer, and hook procedures of other threads wait for the lock.
class DeferredFailureLog {
public:
    DeferredFailureLog() = default;
    DeferredFailureLog(const DeferredFailureLog&) = delete;
    DeferredFailureLog& operator=(const DeferredFailureLog&) = delete;
    ~DeferredFailureLog() {
        if (message_ != nullptr) {
            LogMessage(LogError, LogGui, L"%s", message_);
        } else if (action_ != nullptr) {
            LogMessage(LogError, LogGui, L"Failed to %s the %s hook of thread %u with error %d", action_, kind_,
                       thread_, static_cast<int>(error_));
        }
    }
    void HookFailed(const wchar_t* action, const wchar_t* kind, DWORD thread) {
        error_ = GetLastError();
        action_ = action;
        kind_ = kind;
        thread_ = thread;
    }
    void Failed(const wchar_t* message) { message_ = message; }

private:
    const wchar_t* message_ = nullptr;
    const wchar_t* action_ = nullptr;
    const wchar_t* kind_ = nullptr;
    DWORD thread_ = 0;
    DWORD error_ = 0;
};

bool IsKeyUp(LPARAM lParam) { return (static_cast<DWORD>(lParam) & 0x80000000u) != 0; }

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    const bool consumed = GuardBoundary(false, [&] {
        return code == HC_ACTION && RunKeyboardHandlersOfCurrentThread(static_cast<UINT>(wParam), IsKeyUp(lParam));
    });
    if (consumed) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The report of a callback that threw. Hook procedures hold no lock while a callback runs, so it may log.
void LogCallbackFailure(const wchar_t* which) { LogMessage(LogError, LogGui, L"A %s hook callback failed", which); }

// The entry of the calling thread in one of the maps, copied out under the lock so that the callback
// runs without it.
template <typename Callback>
bool FindForCurrentThread(CriticalSection& lock, const std::map<DWORD, HookedCallback<Callback>>& map,
                          HookedCallback<Callback>& found) {
    ScopedLock hold(lock);
    auto it = map.find(GetCurrentThreadId());
    if (it == map.end()) return false;
    found = it->second;
    return true;
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    GuardBoundary(
        false,
        [&] {
            RegistryState* state = ExistingState();
            HookedCallback<MouseHookCallback> entry;
            if (code == HC_ACTION && lParam != 0 && state != nullptr &&
                FindForCurrentThread(state->mouse.lock, state->mouse.byThread, entry)) {
                entry.callback(entry.userData, static_cast<UINT>(wParam),
                               *reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam));
            }
            return true;
        },
        [](const EscapedException&) { LogCallbackFailure(L"mouse"); });
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWndProcRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
    GuardBoundary(
        false,
        [&] {
            RegistryState* state = ExistingState();
            HookedCallback<CallWndProcRetCallback> entry;
            if (code == HC_ACTION && lParam != 0 && state != nullptr &&
                FindForCurrentThread(state->callWndProcRet.lock, state->callWndProcRet.byThread, entry)) {
                entry.callback(entry.userData, *reinterpret_cast<const CWPRETSTRUCT*>(lParam));
            }
            return true;
        },
        [](const EscapedException&) { LogCallbackFailure(L"window-procedure-return"); });
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The entry of a hook that is still installed.
std::vector<ForeignHook>::iterator FindInstalled(CallWndProcRetHooks& hooks, HHOOK hook) {
    auto it = hooks.foreign.begin();
    while (it != hooks.foreign.end() && (it->hook != hook || it->removed)) ++it;
    return it;
}

std::vector<ForeignHook>::iterator FindSerial(CallWndProcRetHooks& hooks, DWORD serial) {
    auto it = hooks.foreign.begin();
    while (it != hooks.foreign.end() && it->serial != serial) ++it;
    return it;
}

bool IsPassingOn(const CallWndProcRetHooks& hooks, DWORD thread) {
    return std::find(hooks.passingOn.begin(), hooks.passingOn.end(), thread) != hooks.passingOn.end();
}

// Calls the callback of every foreign hook of the calling thread once, in installation order. Each
// entry is looked up afresh before its call, so a callback may remove any hook (also its own) and a
// removed one is not called any more.
void RunForeignCallbacks(CallWndProcRetHooks& hooks, const CWPRETSTRUCT& info) {
    const DWORD thread = GetCurrentThreadId();
    std::vector<DWORD> mine;
    {
        ScopedLock hold(hooks.lock);
        for (const ForeignHook& entry : hooks.foreign) {
            if (entry.thread == thread && !entry.removed) mine.push_back(entry.serial);
        }
    }
    for (DWORD serial : mine) {
        CallWndProcRetCallback callback = nullptr;
        void* userData = nullptr;
        {
            ScopedLock hold(hooks.lock);
            auto it = FindSerial(hooks, serial);
            if (it == hooks.foreign.end() || it->removed) continue;
            ++it->running;
            callback = it->callback;
            userData = it->userData;
        }
        GuardBoundary(
            false,
            [&] {
                callback(userData, info);
                return true;
            },
            [](const EscapedException&) { LogCallbackFailure(L"cross-thread window-procedure-return"); });
        ScopedLock hold(hooks.lock);
        auto it = FindSerial(hooks, serial);
        if (it != hooks.foreign.end() && --it->running == 0 && it->removed) hooks.foreign.erase(it);
    }
}

// One procedure serves every foreign hook, and Windows calls it once for each hook on the thread, the
// newest first, each call passing the return on to the next. The outermost call runs the callbacks of
// all the thread's foreign hooks; the calls it reaches while passing the return on only pass it on too.
// (Returns that a later hook of another program sends while it runs are therefore not seen.)
LRESULT CALLBACK ForeignCallWndProcRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
    RegistryState* state = ExistingState();
    bool outermost = false;
    // Out of memory: this call runs no callbacks, a later hook's call may.
    GuardBoundary(false, [&] {
        if (code == HC_ACTION && lParam != 0 && state != nullptr) {
            CallWndProcRetHooks& hooks = state->callWndProcRet;
            const DWORD thread = GetCurrentThreadId();
            bool nested;
            {
                ScopedLock hold(hooks.lock);
                nested = IsPassingOn(hooks, thread);
            }
            if (!nested) {
                RunForeignCallbacks(hooks, *reinterpret_cast<const CWPRETSTRUCT*>(lParam));
                ScopedLock hold(hooks.lock);
                hooks.passingOn.push_back(thread);
                outermost = true;
            }
        }
        return true;
    });
    const LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
    if (outermost) {
        CallWndProcRetHooks& hooks = state->callWndProcRet;
        ScopedLock hold(hooks.lock);
        auto it = std::find(hooks.passingOn.begin(), hooks.passingOn.end(), GetCurrentThreadId());
        if (it != hooks.passingOn.end()) hooks.passingOn.erase(it);
    }
    return result;
}

// True while a call of the removed entry's callback is under way on its thread.
bool IsForeignCallbackRunning(CallWndProcRetHooks& hooks, DWORD serial) {
    ScopedLock hold(hooks.lock);
    return FindSerial(hooks, serial) != hooks.foreign.end();
}

// Waits for a callback under way on another thread to return. That callback may be sending a message
// to this thread, so messages sent here are served meanwhile.
void WaitForForeignCallback(CallWndProcRetHooks& hooks, DWORD serial) {
    while (IsForeignCallbackRunning(hooks, serial)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

template <typename Callback>
bool InstallForCallingThread(CallbackHooks<Callback>& hooks, int kind, HOOKPROC procedure,
                             Callback callback, void* userData, const wchar_t* kindName) {
    const DWORD thread = GetCurrentThreadId();
    DeferredFailureLog failure;
    ScopedLock hold(hooks.lock);
    if (hooks.byThread.find(thread) != hooks.byThread.end()) return false;
    HHOOK hook = SetWindowsHookExW(kind, procedure, nullptr, thread);
    if (hook == nullptr) {
        failure.HookFailed(L"install", kindName, thread);
        return false;
    }
    try {
        hooks.byThread[thread] = HookedCallback<Callback>{hook, callback, userData};
    } catch (...) {
        UnhookWindowsHookEx(hook);
        failure.Failed(L"Out of memory installing a hook");
        return false;
    }
    return true;
}

template <typename Callback>
bool RemoveForCallingThread(CallbackHooks<Callback>& hooks, const wchar_t* kindName) {
    const DWORD thread = GetCurrentThreadId();
    DeferredFailureLog failure;
    ScopedLock hold(hooks.lock);
    auto it = hooks.byThread.find(thread);
    if (it == hooks.byThread.end()) return true;
    const BOOL unhooked = UnhookWindowsHookEx(it->second.hook);
    if (!unhooked) failure.HookFailed(L"remove", kindName, thread);
    hooks.byThread.erase(it);
    return unhooked != FALSE;
}

bool IdBefore(DWORD id, const KeyboardEntry& entry) { return id < entry.id; }
bool EntryBefore(const KeyboardEntry& entry, DWORD id) { return entry.id < id; }

}  // namespace

bool RunKeyboardHandlersOfCurrentThread(UINT virtualKey, bool keyUp) {
    RegistryState* state = ExistingState();
    if (state == nullptr) return false;
    KeyboardState& keyboard = state->keyboard;
    const DWORD thread = GetCurrentThreadId();

    // The walk remembers only the id of the last handler it called and looks the next one up afresh
    // each time, so handlers may add or remove handlers (also themselves) while it runs.
    DWORD limit = 0;
    DWORD lastId = 0;
    for (;;) {
        KeyboardEntry next;
        {
            ScopedLock hold(keyboard.lock);
            if (lastId == 0) limit = keyboard.nextId;  // handlers registered from now on wait for the next key
            auto t = keyboard.threads.find(thread);
            if (t == keyboard.threads.end()) return false;
            const std::vector<KeyboardEntry>& handlers = t->second.handlers;
            auto it = std::upper_bound(handlers.begin(), handlers.end(), lastId, IdBefore);
            if (it == handlers.end() || (limit != 0 && it->id >= limit)) return false;
            next = *it;
        }
        lastId = next.id;
        const bool consumed = GuardBoundary(
            false, [&] { return next.handler(next.userData, virtualKey, keyUp); },
            [&](const EscapedException&) {
                LogMessage(LogError, LogGui, L"Keyboard handler %u failed on key %u", next.id, virtualKey);
            });
        if (consumed) return true;
    }
}

DWORD ThreadHookRegistry::AddKeyboardHandler(KeyboardHandler handler, void* userData) {
    if (handler == nullptr) return 0;
    RegistryState* state = State();
    if (state == nullptr) return 0;
    KeyboardState& keyboard = state->keyboard;
    const DWORD thread = GetCurrentThreadId();
    DeferredFailureLog failure;
    ScopedLock hold(keyboard.lock);
    if (keyboard.nextId == 0) {
        failure.Failed(L"No keyboard handler ids are left");
        return 0;
    }
    try {
        ThreadKeyboard& own = keyboard.threads[thread];
        if (own.hook == nullptr) {
            own.hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, thread);
            if (own.hook == nullptr) {
                failure.HookFailed(L"install", L"keyboard", thread);
                keyboard.threads.erase(thread);
                return 0;
            }
        }
        const DWORD id = keyboard.nextId;
        try {
            own.handlers.push_back(KeyboardEntry{id, handler, userData});
        } catch (...) {
            if (own.handlers.empty()) {
                UnhookWindowsHookEx(own.hook);
                keyboard.threads.erase(thread);
            }
            throw;
        }
        ++keyboard.nextId;
        return id;
    } catch (...) {
        failure.Failed(L"Out of memory registering a keyboard handler");
        return 0;
    }
}

bool ThreadHookRegistry::RemoveKeyboardHandler(DWORD handlerId) {
    if (handlerId == 0) return false;
    RegistryState* state = ExistingState();
    if (state == nullptr) return true;
    KeyboardState& keyboard = state->keyboard;
    DeferredFailureLog failure;
    ScopedLock hold(keyboard.lock);
    for (auto t = keyboard.threads.begin(); t != keyboard.threads.end(); ++t) {
        std::vector<KeyboardEntry>& handlers = t->second.handlers;
        auto it = std::lower_bound(handlers.begin(), handlers.end(), handlerId, EntryBefore);
        if (it == handlers.end() || it->id != handlerId) continue;
        handlers.erase(it);
        if (!handlers.empty()) return true;
        const BOOL unhooked = UnhookWindowsHookEx(t->second.hook);
        if (!unhooked) failure.HookFailed(L"remove", L"keyboard", t->first);
        keyboard.threads.erase(t);
        return unhooked != FALSE;
    }
    return true;
}

bool ThreadHookRegistry::InstallMouseHook(MouseHookCallback callback, void* userData) {
    if (callback == nullptr) return false;
    RegistryState* state = State();
    if (state == nullptr) return false;
    return InstallForCallingThread(state->mouse, WH_MOUSE, MouseHookProc, callback, userData, L"mouse");
}

bool ThreadHookRegistry::InstallCallWndProcRetHook(CallWndProcRetCallback callback, void* userData) {
    if (callback == nullptr) return false;
    RegistryState* state = State();
    if (state == nullptr) return false;
    return InstallForCallingThread<CallWndProcRetCallback>(state->callWndProcRet, WH_CALLWNDPROCRET,
                                                           CallWndProcRetHookProc, callback, userData,
                                                           L"window-procedure-return");
}

bool ThreadHookRegistry::RemoveMouseHook() {
    RegistryState* state = ExistingState();
    if (state == nullptr) return true;
    return RemoveForCallingThread(state->mouse, L"mouse");
}

bool ThreadHookRegistry::RemoveCallWndProcRetHook() {
    RegistryState* state = ExistingState();
    if (state == nullptr) return true;
    return RemoveForCallingThread<CallWndProcRetCallback>(state->callWndProcRet,
                                                          L"window-procedure-return");
}

HHOOK ThreadHookRegistry::InstallCallWndProcRetHookForThread(DWORD threadId, CallWndProcRetCallback callback,
                                                             void* userData) {
    if (threadId == 0 || callback == nullptr) return nullptr;
    RegistryState* state = State();
    if (state == nullptr) return nullptr;
    CallWndProcRetHooks& hooks = state->callWndProcRet;
    DeferredFailureLog failure;
    ScopedLock hold(hooks.lock);
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, ForeignCallWndProcRetHookProc, nullptr, threadId);
    if (hook == nullptr) {
        failure.HookFailed(L"install", L"cross-thread window-procedure-return", threadId);
        return nullptr;
    }
    try {
        hooks.foreign.push_back(ForeignHook{hooks.nextSerial, hook, threadId, callback, userData, 0, false});
        ++hooks.nextSerial;
    } catch (...) {
        UnhookWindowsHookEx(hook);
        failure.Failed(L"Out of memory installing a hook");
        return nullptr;
    }
    return hook;
}

bool ThreadHookRegistry::RemoveCallWndProcRetHookForThread(HHOOK hook) {
    if (hook == nullptr) return false;
    RegistryState* state = ExistingState();
    if (state == nullptr) return true;
    CallWndProcRetHooks& hooks = state->callWndProcRet;
    BOOL unhooked;
    bool wait = false;
    DWORD serial = 0;
    {
        DeferredFailureLog failure;
        ScopedLock hold(hooks.lock);
        auto it = FindInstalled(hooks, hook);
        if (it == hooks.foreign.end()) return true;
        unhooked = UnhookWindowsHookEx(hook);
        if (!unhooked) failure.HookFailed(L"remove", L"cross-thread window-procedure-return", it->thread);
        if (it->running == 0) {
            hooks.foreign.erase(it);
        } else {
            it->removed = true;
            serial = it->serial;
            // On the hooked thread itself the call under way is further up this stack.
            wait = it->thread != GetCurrentThreadId();
        }
    }
    if (wait) WaitForForeignCallback(hooks, serial);
    return unhooked != FALSE;
}

}  // namespace pl
