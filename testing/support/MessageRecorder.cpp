#include "testing/support/MessageRecorder.h"

#include <algorithm>

namespace pltest {

namespace {

// One pair of hooks per thread, shared by the thread's recorders (a second pair would see every
// message again): set with the first recorder, removed with the last.
struct ThreadRecording {
    HHOOK sent = nullptr;
    HHOOK posted = nullptr;
    std::vector<MessageRecorder*> recorders;
};

thread_local ThreadRecording t_recording;

void RecordToAll(HWND window, UINT message, unsigned how, WPARAM wParam, LPARAM lParam) {
    for (MessageRecorder* recorder : t_recording.recorders) recorder->Record(window, message, how, wParam, lParam);
}

LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam) {
    try {
        if (code == HC_ACTION) {
            const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
            RecordToAll(sent->hwnd, sent->message, kSent, sent->wParam, sent->lParam);
        }
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK PostedHook(int code, WPARAM wParam, LPARAM lParam) {
    try {
        // A message only looked at (PM_NOREMOVE) is recorded when it is taken.
        if (code == HC_ACTION && wParam == PM_REMOVE) {
            const MSG* posted = reinterpret_cast<const MSG*>(lParam);
            RecordToAll(posted->hwnd, posted->message, kPosted, posted->wParam, posted->lParam);
        }
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

MessageRecorder::MessageRecorder(HWND window, UINT first, UINT last) : window_(window), first_(first), last_(last) {
    if (t_recording.recorders.empty()) {
        t_recording.sent = SetWindowsHookExW(WH_CALLWNDPROC, &SentHook, nullptr, GetCurrentThreadId());
        t_recording.posted = SetWindowsHookExW(WH_GETMESSAGE, &PostedHook, nullptr, GetCurrentThreadId());
    }
    t_recording.recorders.push_back(this);
}

MessageRecorder::~MessageRecorder() {
    std::vector<MessageRecorder*>& recorders = t_recording.recorders;
    recorders.erase(std::remove(recorders.begin(), recorders.end(), this), recorders.end());
    if (recorders.empty()) {
        if (t_recording.sent) UnhookWindowsHookEx(t_recording.sent);
        if (t_recording.posted) UnhookWindowsHookEx(t_recording.posted);
        t_recording.sent = t_recording.posted = nullptr;
    }
}

bool MessageRecorder::Recording() const { return t_recording.sent && t_recording.posted; }

void MessageRecorder::Record(HWND window, UINT message, unsigned how, WPARAM wParam, LPARAM lParam) {
    if (window != window_ || message < first_ || message > last_) return;
    seen_.push_back(SeenMessage{message, how, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)});
}

const MessageNames& SystemMessageNames() {
    static const MessageNames names = {
        {WM_NULL, "WM_NULL"},         {WM_CLOSE, "WM_CLOSE"},     {WM_QUIT, "WM_QUIT"},
        {WM_COPYDATA, "WM_COPYDATA"}, {WM_TIMER, "WM_TIMER"},     {WM_HOTKEY, "WM_HOTKEY"},
        {WM_COMMAND, "WM_COMMAND"},   {WM_DESTROY, "WM_DESTROY"}, {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
    };
    return names;
}

}  // namespace pltest
