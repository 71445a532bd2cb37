#include "common/hooks/ThreadHookRegistry.h"

#include "common/framework/Sync.h"
#include "common/hooks/KeyboardDispatch.h"
#include "common/services/Log.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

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

struct CallWndProcRetHooks : CallbackHooks<CallWndProcRetCallback> {
    // Callbacks of the hooks put on other threads, which their installers unhook themselves. Kept
    // apart, with a procedure of their own, so that a thread may carry both kinds at once.
    std::map<DWORD, HookedCallback<CallWndProcRetCallback>> foreign;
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
    try {
        if (code == HC_ACTION &&
            RunKeyboardHandlersOfCurrentThread(static_cast<UINT>(wParam), IsKeyUp(lParam))) {
            return 1;
        }
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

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
    try {
        RegistryState* state = ExistingState();
        HookedCallback<MouseHookCallback> entry;
        if (code == HC_ACTION && lParam != 0 && state != nullptr &&
            FindForCurrentThread(state->mouse.lock, state->mouse.byThread, entry)) {
            entry.callback(entry.userData, static_cast<UINT>(wParam),
                           *reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam));
        }
    } catch (...) {
        LogMessage(LogError, LogGui, L"A mouse hook callback failed");
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void RunCallWndProcRetCallback(bool foreign, int code, LPARAM lParam) {
    try {
        RegistryState* state = ExistingState();
        if (code != HC_ACTION || lParam == 0 || state == nullptr) return;
        CallWndProcRetHooks& hooks = state->callWndProcRet;
        HookedCallback<CallWndProcRetCallback> entry;
        if (FindForCurrentThread(hooks.lock, foreign ? hooks.foreign : hooks.byThread, entry)) {
            entry.callback(entry.userData, *reinterpret_cast<const CWPRETSTRUCT*>(lParam));
        }
    } catch (...) {
        LogMessage(LogError, LogGui, L"A window-procedure-return hook callback failed");
    }
}

LRESULT CALLBACK CallWndProcRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
    RunCallWndProcRetCallback(false, code, lParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ForeignCallWndProcRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
    RunCallWndProcRetCallback(true, code, lParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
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
        try {
            if (next.handler(next.userData, virtualKey, keyUp)) return true;
        } catch (...) {
            LogMessage(LogError, LogGui, L"Keyboard handler %u failed on key %u", next.id, virtualKey);
        }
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
        hooks.foreign[threadId] = HookedCallback<CallWndProcRetCallback>{hook, callback, userData};
    } catch (...) {
        UnhookWindowsHookEx(hook);
        failure.Failed(L"Out of memory installing a hook");
        return nullptr;
    }
    return hook;
}
