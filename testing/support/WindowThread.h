#pragma once
// A window of a thread of its own, as another thread's window is in the protocols under test (a manager
// window, a hung peer, the user's other window): created before the constructor returns, pumping until
// it is destroyed with the object.

#include <windows.h>

#include <functional>
#include <string>

namespace pltest {

// A top-level (or child) window created on a thread of its own, which pumps messages until the window
// is destroyed. The handler sees every message first; returning true means it was handled with *result.
class WindowThread {
public:
    typedef std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> Handler;
    WindowThread(const std::wstring& className, const std::wstring& title, DWORD style = WS_OVERLAPPEDWINDOW,
                 HWND parent = nullptr, Handler handler = Handler());
    ~WindowThread();
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    HWND Window() const { return window_; }
    DWORD ThreadId() const { return threadId_; }

private:
    static DWORD WINAPI Main(void* self);
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

    std::wstring className_, title_;
    DWORD style_;
    HWND parent_;
    Handler handler_;
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

}  // namespace pltest
