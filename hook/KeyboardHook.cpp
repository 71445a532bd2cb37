#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"
#include "hook/KeyboardHook.h"

#include "common/framework/Guard.h"
#include "common/resident/ProcessBitness.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFeatures.h"
#include "hook/HookFocusWndObject.h"
#include "hook/HookProcess.h"
#include "hook/HotkeyCapture.h"
#include "hook/core/HookRules.h"

namespace pl {

namespace {

using namespace wire;

const wchar_t kMessengerMutex[] = L"PlMSGPlusMutex";
// The manager answers the mode query at once; a manager that does not is hung, and the application
// must not wait for it.
const UINT kModeQueryTimeoutMs = 1000;
const int kMaxDispatchedMessages = 1000;

int g_workDepth = 0;

unsigned Hex(const void* value) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(value)); }

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

// The window belongs to a process of the other bitness than this build serves: a 64-bit process seen
// by the 32-bit hook, or a 32-bit process seen by the 64-bit hook.
bool BelongsToOtherBitness(HWND window) {
#ifdef _WIN64
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    return process && IsProcessWow64(process.Get());
#else
    return IsWindowIn64BitProcess(window);
#endif
}

// A key reached this hook on a thread without a focus window: the system calls a global hook on the
// installing thread for keys of processes of the other bitness. The manager is asked to switch to the
// other hook, once per press (a held key repeats its key-down, and every key-up would ask again).
void HandleKeyWithoutFocus(UINT virtualKey, bool keyUp, LPARAM keyData) {
    const HWND foreground = GetForegroundWindow();
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND focus = nullptr;
    if (foreground && GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) focus = info.hwndFocus;
    if (focus && IsProductWindow(focus)) return;
    LogMessage(LogDebug, LogHook, L"11");
    const bool repeatOrRelease = keyUp || (keyData & (1 << 30)) != 0;
    if (focus && BelongsToOtherBitness(focus)) {
        if (repeatOrRelease) return;
#ifdef _WIN64
        LogMessage(LogDebug, LogHook,
                   L"Key %d pressed on a 32 bits window %#x caught by the 64 bits hook. Switching to 32 bits hook",
                   static_cast<int>(virtualKey), Hex(focus));
        const WPARAM to64 = 0;
#else
        LogMessage(LogDebug, LogHook,
                   L"Key %d pressed on a 64 bits window %#x caught by the 32 bits hook. Switching to 64 bits hook",
                   static_cast<int>(virtualKey), Hex(focus));
        const WPARAM to64 = 1;
#endif
        if (const HWND manager = FindResidentWindow()) {
            PostMessageW(manager, manager::WM_PL_SWITCH_HOOK_BITNESS, to64, 1);
        }
        return;
    }
    if (virtualKey != VK_CONTROL) {
        LogMessage(LogDebug, LogHook, L"Failed to retrieve the focused window (pressed %d, is released = %d)!",
                   static_cast<int>(virtualKey), keyUp ? 1 : 0);
    }
}

uint32_t QueryHotkeyMode() {
    const HWND manager = FindResidentWindow();
    if (!manager) return manager::kHotkeyNothing;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(manager, manager::WM_PL_QUERY_HOTKEY_MODE, 0, 0, SMTO_ABORTIFHUNG, kModeQueryTimeoutMs,
                             &answer)) {
        LogMessage(LogWarning, LogHook, L"The resident program did not answer the hot key's query (error %d)",
                   static_cast<int>(GetLastError()));
        return manager::kHotkeyNothing;
    }
    return static_cast<uint32_t>(answer);
}

void ShowInstallFailure(DWORD error) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const DWORD version = GetVersion();
#pragma GCC diagnostic pop
    const std::wstring text = FormatWideString(
        1024,
        L"Unexpected Penlark hot key failure (error %d, instance=%#x, process='%s', version=%d.%d.%d). Please "
        L"contact support",
        static_cast<int>(error), Hex(HookModule()), ProcessExecutablePath().c_str(),
        static_cast<int>(LOBYTE(LOWORD(version))), static_cast<int>(HIBYTE(LOWORD(version))),
        static_cast<int>(HIWORD(version)));
    MessageBoxW(nullptr, text.c_str(), L"Penlark", MB_OK);
}

// True swallows the key.
bool ExamineKey(WPARAM wParam, LPARAM keyData) {
    HookProcessState& state = HookProcess();
    EnsureHookStarted();
    const UINT virtualKey = static_cast<UINT>(wParam);
    const bool keyUp = (keyData & (1u << 31)) != 0;
    const HWND focus = GetFocus();
    state.focus = focus;
    if (!focus) {
        HandleKeyWithoutFocus(virtualKey, keyUp, keyData);
        return false;
    }
    if (IsProductWindow(focus)) return false;
    // A paste of ours goes into a window whose editor is still open.
    if (keyUp && virtualKey == 'V' && PasteKeyUpPending()) OnPasteKeyUp();
    if (HookFocusWndObject::IsEditorOpenFor(focus)) return false;
    return HandleHotKeyHookKey(virtualKey, keyUp);
}

}  // namespace

HookWorkScope::HookWorkScope() { ++g_workDepth; }
HookWorkScope::~HookWorkScope() { --g_workDepth; }
bool HookWorkScope::Active() { return g_workDepth > 0; }

void DispatchWaitingMessages() {
    MSG message;
    for (int served = 0; served < kMaxDispatchedMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
         ++served) {
        if (message.message == WM_QUIT) {
            // The application's own loop must still see it, or it would never end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool IsProductWindow(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    if (!root) return false;
    const std::wstring name = ClassOf(root);
    return name == peer::kHtmlWindowClass || name == peer::kTranslatorClass;
}

bool IsProcessApplicable(const std::wstring& exe) { return IsProcessApplicable(exe, GetForegroundWindow()); }

bool IsProcessApplicable(const std::wstring& exe, HWND foreground) {
    switch (hookrules::JudgeExecutable(ToU16(exe))) {
    case hookrules::NameVerdict::Never:
        return false;
    case hookrules::NameVerdict::AskMessengerMutex: {
        HANDLE mutex = OpenMutexW(READ_CONTROL, FALSE, kMessengerMutex);
        if (mutex) {
            CloseHandle(mutex);
            return false;
        }
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    case hookrules::NameVerdict::AskForegroundClass:
        break;
    }
    const std::wstring foregroundClass = ClassOf(foreground);
    if (hookrules::IsShellForegroundClass(ToU16(foregroundClass))) {
        LogMessage(LogError, LogHook, L"Window class '%s' is not applicable", foregroundClass.c_str());
        return false;
    }
    return true;
}

bool HandleHotKeyHookKey(UINT virtualKey, bool keyUp) {
    HookProcessState& state = HookProcess();
    const std::wstring& exe = state.exeLower;
    // One of the system's own programs is never served: no need to ask for the foreground window (a call
    // to the window server that every key would pay for).
    state.foreground = state.systemProgram ? nullptr : GetForegroundWindow();
    if (state.systemProgram || !IsProcessApplicable(exe, state.foreground)) {
        if (virtualKey == CachedShortcutKeyCode()) {
            LogMessage(LogWarning, LogHook, L"Hook is disabled for this process (%s)!", exe.c_str());
        }
        return false;
    }
    state.hookThread = GetCurrentThreadId();
    state.focusThread = GetWindowThreadProcessId(state.focus, nullptr);

    if (HandleNotifierKey(virtualKey, !keyUp)) return false;
    if (IsOutlookComposeWindow()) StartOutlookCheckOnSend(true);

    if (virtualKey == PL_TRIGGER_KEY) {
        // The key-down is ours whatever the manager answers later: the application never sees half of
        // the trigger.
        if (!keyUp) return true;
        state.pendingMode = QueryHotkeyMode();
        switch (state.pendingMode) {
        case manager::kHotkeyNothing:
            return false;
        case manager::kHotkeyFloatingButton:
            if (FloatingButtonAllowedForTrigger()) ShowFloatingButtonForFocus();
            return true;
        default:
            StartHotkeyCapture(state.pendingMode);
            return true;
        }
    }

    HandleFloatButtonKey(virtualKey);

    // The key state is asked only for the two keys that need it: it is a call to the window server.
    if (keyUp && (virtualKey == 'C' || virtualKey == 'V') && GetKeyState(VK_CONTROL) < 0) {
        // Unsigned: -1 (no capture pending) never matches, so the user's own Ctrl+C is never taken for one.
        if (virtualKey == 'C' && static_cast<unsigned>(state.captureIteration) <= 3u) OnCaptureCopyKeyUp();
        if (virtualKey == 'V') OnPasteKeyUp();
    }
    return false;
}

LRESULT CALLBACK HotKeyHookProc(int code, WPARAM virtualKey, LPARAM keyData) {
    // Every key of every hooked thread comes through here: the common path is a few compares and calls.
    if (code == HC_ACTION && HookProcess().hookActive && !HookWorkScope::Active()) {
        const bool swallow = GuardCall(L"HotKeyHookProc", false, [&] { return ExamineKey(virtualKey, keyData); });
        if (swallow) return 1;
    }
    return CallNextHookEx(nullptr, code, virtualKey, keyData);
}

BOOL InstallKeyboardHook(DWORD threadId, HHOOK* outHook) {
    HookProcessState& state = HookProcess();
    if (state.hook) return FALSE;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, &HotKeyHookProc, HookModule(), threadId);
    if (!hook) ShowInstallFailure(GetLastError());
    state.hook = hook;
    if (outHook) *outHook = hook;
    return hook != nullptr;
}

BOOL UninstallKeyboardHook() {
    HookProcessState& state = HookProcess();
    if (!state.hook) return TRUE;
    const BOOL result = UnhookWindowsHookEx(state.hook);
    if (!result) {
        LogMessage(LogError, LogHook, L"Failed to uninstall hook with error %d", static_cast<int>(GetLastError()));
    }
    state.hook = nullptr;
    return result;
}

}  // namespace pl
