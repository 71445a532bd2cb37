#include "common/framework/Window.h"

#include "common/framework/Guard.h"
#include "common/framework/Module.h"
#include "common/services/Log.h"

namespace pl {

WindowBase::~WindowBase() {
    if (window_) {
        const HWND window = window_;
        Detach(window);  // from here on the window's messages go to DefWindowProc
        ::DestroyWindow(window);
    }
}

bool WindowBase::RegisterWindowClass(const wchar_t* className, const WindowClassOptions& options) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = options.style;
    windowClass.lpfnWndProc = &WindowBase::WindowProcedure;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = ThisModule();
    windowClass.hIcon = options.icon;
    windowClass.hIconSm = options.smallIcon;
    windowClass.hCursor = options.cursor ? options.cursor : LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = options.background;
    windowClass.lpszClassName = className;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (RegisterClassExW(&windowClass)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS) {
            LogMessage(LogError, LogGui, L"Failed to register window class '%s' (error %u)", className, error);
            return false;
        }
        WNDCLASSEXW existing = {};
        existing.cbSize = sizeof existing;
        if (GetClassInfoExW(ThisModule(), className, &existing) && existing.lpfnWndProc == &WindowBase::WindowProcedure) {
            return true;
        }
        // A stale class would send our windows' messages to code that is no longer there.
        if (!UnregisterClassW(className, ThisModule())) break;
    }
    LogMessage(LogError, LogGui, L"Window class '%s' is taken by another window procedure", className);
    return false;
}

bool WindowBase::UnregisterWindowClass(const wchar_t* className) {
    return UnregisterClassW(className, ThisModule()) != FALSE;
}

HWND WindowBase::Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, HWND parent,
                        const RECT* rect, HMENU menuOrId) {
    if (window_) return nullptr;
    const int x = rect ? rect->left : CW_USEDEFAULT;
    const int y = rect ? rect->top : CW_USEDEFAULT;
    const int width = rect ? rect->right - rect->left : CW_USEDEFAULT;
    const int height = rect ? rect->bottom - rect->top : CW_USEDEFAULT;
    const HWND window =
        CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menuOrId, ThisModule(), this);
    if (!window) {
        LogMessage(LogError, LogGui, L"Failed to create a window of class '%s' (error %u)", className, GetLastError());
    }
    return window;
}

bool WindowBase::Destroy() {
    return window_ && ::DestroyWindow(window_);
}

WindowBase* WindowBase::FromHandle(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != GetCurrentProcessId()) return nullptr;
    if (GetClassLongPtrW(window, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&WindowBase::WindowProcedure)) {
        return nullptr;
    }
    return reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, 0));
}

bool WindowBase::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT WindowBase::DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void WindowBase::OnFinalMessage(HWND) {}

void WindowBase::Detach(HWND window) {
    SetWindowLongPtrW(window, 0, 0);
    window_ = nullptr;
}

LRESULT CALLBACK WindowBase::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            self->window_ = window;
            SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, 0));
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after the object let go of the window.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->Dispatch(window, message, wParam, lParam);
}

LRESULT WindowBase::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    const bool completed = GuardCall(L"window procedure", false, [&] {
        if (!ProcessWindowMessage(window, message, wParam, lParam, result)) {
            result = DefaultProcedure(window, message, wParam, lParam);
        }
        return true;
    });
    // A handler that threw has its message answered with 0 (a WM_NCCREATE that throws fails the
    // creation).
    if (!completed) result = 0;
    if (message == WM_NCDESTROY) {
        Detach(window);
        GuardCall(L"OnFinalMessage", false, [&] {
            OnFinalMessage(window);
            return true;
        });
    }
    return result;
}

}  // namespace pl
