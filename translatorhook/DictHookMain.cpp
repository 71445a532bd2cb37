// The translator text hook: a global WH_CALLWNDPROC hook that the translator program sets. In every
// application it is mapped into, it answers the registered message "GetTranslateTextMsg" with the
// target's selected text (or the text under the request's point) in a WM_COPYDATA packet to the
// translator's reply window.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "common/clipboard/ClipboardBackup.h"
#include "common/framework/Guard.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"
#include "translatorhook/AccessibleText.h"
#include "translatorhook/TextCapture.h"
#include "translatorhook/core/CaptureRules.h"

namespace pl {
namespace {

const wchar_t kTranslateMessageName[] = L"GetTranslateTextMsg";
const UINT kAnswerTimeoutMs = 5000;
// Registered messages are numbered from here on: anything below is passed on after one compare.
const UINT kFirstRegisteredMessage = 0xC000;

HINSTANCE g_module = nullptr;
HHOOK volatile g_hook = nullptr;               // set only in the process that installed the hook
UINT volatile g_translateMessage = 0;         // registered on first need in each process
LONG volatile g_capturing = 0;                // a capture of this process is running
ClipboardBackup g_clipboardBackup;            // the process's one backup, freed when the library unloads

UINT TranslateMessageNumber() {
    UINT number = g_translateMessage;
    if (number == 0) {
        number = RegisterWindowMessageW(kTranslateMessageName);
        g_translateMessage = number;
    }
    return number;
}

// One capture per process at a time: a request that arrives while one runs (from another thread, or
// re-entered through the messages a capture serves) takes the text under the point only, and leaves
// the clipboard to the capture that holds it.
class CaptureTurn {
public:
    CaptureTurn() : mine_(InterlockedExchange(&g_capturing, 1) == 0) {}
    ~CaptureTurn() {
        if (mine_) InterlockedExchange(&g_capturing, 0);
    }
    CaptureTurn(const CaptureTurn&) = delete;
    CaptureTurn& operator=(const CaptureTurn&) = delete;
    bool Mine() const { return mine_; }

private:
    bool mine_;
};

class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

void SendTranslateText(HWND reply, const std::wstring& text) {
    if (!IsWindow(reply)) {
        LogMessage(LogError, LogHook, L"The translator's reply window %#x does not exist",
                   static_cast<unsigned>(reinterpret_cast<UINT_PTR>(reply)));
        return;
    }
    if (!SendCopyDataString(reply, nullptr, wire::manager::PLCD_TRANSLATE_TEXT, text, kAnswerTimeoutMs).delivered) {
        LogMessage(LogError, LogHook, L"Failed to send the text to the translator with error %d",
                   static_cast<int>(GetLastError()));
    }
}

void ServeTranslateRequest(const CWPSTRUCT& call) {
    TranslateRequest request;
    request.reply = reinterpret_cast<HWND>(call.wParam);
    const pl::ScreenPoint point = pl::ScreenPointFromLParam(static_cast<uint32_t>(call.lParam));
    request.point.x = point.x;
    request.point.y = point.y;
    request.target = call.hwnd;

    const ComApartment apartment;
    std::wstring text;
    {
        const CaptureTurn turn;
        text = turn.Mine() ? CaptureSelectedText(request, g_clipboardBackup) : GetTextAtPoint(request.point);
    }
    SendTranslateText(request.reply, text);
}

LRESULT CALLBACK CallWndHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Every message of every hooked thread comes through here: the common path is two compares.
    if (code == HC_ACTION && lParam != 0) {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (call->message >= kFirstRegisteredMessage && call->message == TranslateMessageNumber()) {
            pl::GuardCall(L"CallWndHookProc", false, [&] {
                ServeTranslateRequest(*call);
                return true;
            });
            // Not passed on: the request is ours. The window's own procedure still receives it.
            return 0;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void ShowInstallFailure(DWORD error) {
    wchar_t process[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, process, MAX_PATH);
    const DWORD version = GetVersion();
    const std::wstring text = FormatWideString(
        1024,
        L"Unexpected Penlark Penlark Tolvane hot key failure (error %d, instance=%#x, process='%s', "
        L"version=%d.%d.%d). Please contact support",
        static_cast<int>(error), static_cast<unsigned>(reinterpret_cast<UINT_PTR>(g_module)), process,
        static_cast<int>(LOBYTE(LOWORD(version))), static_cast<int>(HIBYTE(LOWORD(version))),
        static_cast<int>(HIWORD(version)));
    MessageBoxW(nullptr, text.c_str(), L"PenlarkTolvane", MB_OK);
}

// The hook is set in the translator's process only; every other process merely carries its procedure.
BOOL InstallTranslatorHook() {
    return GuardCall(L"InstallHook", FALSE, []() -> BOOL {
        if (g_hook != nullptr) return FALSE;
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &CallWndHookProc, g_module, 0);
        if (hook == nullptr) {
            ShowInstallFailure(GetLastError());
            return FALSE;
        }
        if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_hook), hook, nullptr) != nullptr) {
            UnhookWindowsHookEx(hook);  // another thread installed it meanwhile
            return FALSE;
        }
        return TRUE;
    });
}

BOOL RemoveTranslatorHook() {
    return GuardCall(L"UnInstallHook", FALSE, []() -> BOOL {
        HHOOK hook = static_cast<HHOOK>(
            InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_hook), nullptr));
        if (hook == nullptr) return TRUE;
        if (UnhookWindowsHookEx(hook)) return TRUE;
        LogMessage(LogError, LogHook, L"Failed to uninstall hook with error %d", static_cast<int>(GetLastError()));
        return FALSE;
    });
}

void RecordModule(HINSTANCE instance) { g_module = instance; }

}  // namespace
}  // namespace pl

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Mapped into every application while the hook is set: nothing here but recording the module.
    if (reason == DLL_PROCESS_ATTACH) {
        pl::RecordModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" BOOL WINAPI InstallHook() { return pl::InstallTranslatorHook(); }

extern "C" BOOL WINAPI UnInstallHook() { return pl::RemoveTranslatorHook(); }
