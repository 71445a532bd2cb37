#include "engine/PointerMessages.h"

#include "common/framework/Guard.h"
#include "common/services/Log.h"
#include "engine/EngineMessages.h"

namespace pl {

namespace {

bool IsEngineWindow(HWND window) {
    wchar_t name[64] = {};
    return window && GetClassNameW(window, name, 64) > 0 && lstrcmpW(name, kEngineWindowClass) == 0;
}

LRESULT CALLBACK DropPostedPointerMessages(int code, WPARAM removal, LPARAM lParam) {
    GuardCall(L"DropPostedPointerMessages", false, [&] {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && message && IsPointerMessage(message->message) &&
            IsEngineWindow(message->hwnd)) {
            LogMessage(LogWarning, LogLogic, L"A posted message %u with a pointer is dropped", message->message);
            message->message = WM_NULL;
            message->wParam = 0;
            message->lParam = 0;
        }
        return true;
    });
    return CallNextHookEx(nullptr, code, removal, lParam);
}

// The pointer message this thread is sending to one of its own windows now (innermost), or null.
struct OwnSend {
    UINT message;
    WPARAM wParam;
    const OwnSend* outer;
};
thread_local const OwnSend* g_ownSend = nullptr;

}  // namespace

LRESULT SendPointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a window of this thread is called directly; any other gets an ordinary send (and refuses it).
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        return SendMessageW(window, message, wParam, lParam);
    }
    const OwnSend send = {message, wParam, g_ownSend};
    g_ownSend = &send;
    const LRESULT result = SendMessageW(window, message, wParam, lParam);
    g_ownSend = send.outer;
    return result;
}

bool IsPointerMessage(UINT message) {
    switch (message) {
    case WM_PL_ADD_WORD_TO_DICTIONARY:
    case WM_PL_RECHECK_TEXT:
    case WM_PL_NOTIFY_WORD_DATA:
    case WM_PL_APPLY_TEMPLATE:
    case WM_PL_UPDATE_PHRASE_TEXT:
    case WM_PL_PHRASE_SUGGESTION_CODE:
        return true;
    default:
        return false;
    }
}

bool AcceptPointerMessage(UINT message, WPARAM wParam) {
    if (InSendMessageEx(nullptr) == ISMEX_NOSEND) return true;
    if (g_ownSend && g_ownSend->message == message && g_ownSend->wParam == wParam) return true;
    LogMessage(LogWarning, LogLogic, L"Message %u with a pointer from another thread is refused", message);
    return false;
}

PostedPointerMessageFilter::PostedPointerMessageFilter() {
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, &DropPostedPointerMessages, nullptr, GetCurrentThreadId());
    if (!hook_) LogMessage(LogError, LogLogic, L"The posted-message filter could not be installed (error %d)", GetLastError());
}

PostedPointerMessageFilter::~PostedPointerMessageFilter() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

}  // namespace pl
