#include "common/hooks/tests/UiThread.h"

namespace {

using pl::ScopedLock;

const wchar_t kWindowClass[] = L"PlHookTestWindow";
const UINT kRunTaskMessage = WM_APP + 1;

void RegisterWindowClassOnce(WNDPROC procedure) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);  // a second registration fails harmlessly
}

}  // namespace

UiThread::UiThread(int x, int y, int width, int height) : x_(x), y_(y), width_(width), height_(height) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    changed_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
    if (thread_ != nullptr) WaitForSingleObject(ready_, 10000);
}

UiThread::~UiThread() {
    if (window_ != nullptr) {
        HWND window = window_;
        Run([window] {
            DestroyWindow(window);
            PostQuitMessage(0);
        });
    } else if (thread_ != nullptr) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    }
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
    }
    CloseHandle(ready_);
    CloseHandle(changed_);
}

DWORD WINAPI UiThread::ThreadMain(void* self) {
    static_cast<UiThread*>(self)->Loop();
    return 0;
}

void UiThread::Loop() {
    RegisterWindowClassOnce(WindowProc);
    window_ = CreateWindowExW(0, kWindowClass, L"hook test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x_, y_, width_,
                              height_, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    SetEvent(ready_);
    if (window_ == nullptr) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK UiThread::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<UiThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        switch (message) {
        case kRunTaskMessage:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            ScopedLock hold(self->lock_);
            self->keys_.push_back(
                KeyMessage{static_cast<UINT>(wParam), message == WM_KEYUP || message == WM_SYSKEYUP});
            SetEvent(self->changed_);
            break;
        }
        case WM_MOUSEMOVE: {
            ScopedLock hold(self->lock_);
            self->mouseMoved_ = true;
            SetEvent(self->changed_);
            break;
        }
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void UiThread::Run(const std::function<void()>& task) {
    SendMessageW(window_, kRunTaskMessage, 0, reinterpret_cast<LPARAM>(&task));
}

bool UiThread::TakeForeground() {
    HWND window = window_;
    Run([window] {
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        SetActiveWindow(window);
        SetFocus(window);
    });
    const DWORD deadline = GetTickCount() + 5000;
    for (;;) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        if (GetForegroundWindow() == window && GetGUIThreadInfo(threadId_, &info) && info.hwndFocus == window) {
            return true;
        }
        if (static_cast<int>(deadline - GetTickCount()) <= 0) return false;
        Sleep(10);  // polling the desktop's state, which sends no signal to this thread
    }
}

std::vector<KeyMessage> UiThread::WindowKeys() {
    ScopedLock hold(lock_);
    return keys_;
}

void UiThread::ClearRecords() {
    ScopedLock hold(lock_);
    keys_.clear();
    mouseMoved_ = false;
}

bool UiThread::WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD deadline = GetTickCount() + timeoutMs;
    for (;;) {
        {
            ScopedLock hold(lock_);
            if (condition()) return true;
        }
        const int left = static_cast<int>(deadline - GetTickCount());
        if (left <= 0) return false;
        WaitForSingleObject(changed_, static_cast<DWORD>(left));
    }
}

bool UiThread::WaitForWindowKeyUp(UINT virtualKey, DWORD timeoutMs) {
    return WaitUntil(
        [this, virtualKey] {
            for (const KeyMessage& k : keys_) {
                if (k.virtualKey == virtualKey && k.keyUp) return true;
            }
            return false;
        },
        timeoutMs);
}

bool UiThread::WaitForMouseMove(DWORD timeoutMs) {
    return WaitUntil([this] { return mouseMoved_; }, timeoutMs);
}

bool SendKeyEventsInto(UiThread& target, const std::vector<KeyMessage>& events) {
    target.ClearRecords();
    for (const KeyMessage& e : events) {
        keybd_event(static_cast<BYTE>(e.virtualKey), static_cast<BYTE>(MapVirtualKeyW(e.virtualKey, 0)),
                    e.keyUp ? KEYEVENTF_KEYUP : 0, 0);
    }
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyW(kClosingKey, 0));
    keybd_event(static_cast<BYTE>(kClosingKey), scan, 0, 0);
    keybd_event(static_cast<BYTE>(kClosingKey), scan, KEYEVENTF_KEYUP, 0);
    return target.WaitForWindowKeyUp(kClosingKey, 10000);
}

bool PressKeysInto(UiThread& target, const std::vector<UINT>& keys) {
    std::vector<KeyMessage> events;
    for (UINT key : keys) {
        events.push_back(KeyMessage{key, false});
        events.push_back(KeyMessage{key, true});
    }
    return SendKeyEventsInto(target, events);
}
