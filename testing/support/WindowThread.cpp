#include "testing/support/WindowThread.h"

namespace pltest {

WindowThread::WindowThread(const std::wstring& className, const std::wstring& title, DWORD style, HWND parent,
                           Handler handler)
    : className_(className), title_(title), style_(style), parent_(parent), handler_(std::move(handler)) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &WindowThread::Main, this, 0, &threadId_);
    HANDLE waits[2] = {ready_, thread_};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
}

WindowThread::~WindowThread() {
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
}

DWORD WINAPI WindowThread::Main(void* param) {
    auto* self = static_cast<WindowThread*>(param);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &WindowThread::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = self->className_.c_str();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassW(&windowClass);
    self->window_ = CreateWindowExW(0, self->className_.c_str(), self->title_.c_str(), self->style_, 10, 10, 300, 200,
                                    self->parent_, nullptr, windowClass.hInstance, self);
    SetEvent(self->ready_);
    if (self->window_ == nullptr) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

LRESULT CALLBACK WindowThread::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WindowThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    try {
        if (self != nullptr && self->handler_ && self->handler_(window, message, wParam, lParam, &result))
            return result;
    } catch (...) {
        return 0;  // a test's handler that throws fails that test's checks, never the window's thread
    }
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace pltest
