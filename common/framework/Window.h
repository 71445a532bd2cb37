#pragma once
// The base of every window of ours: a C++ object per window, found from the window's extra bytes
// from WM_NCCREATE on, with a virtual message map that derived classes extend.
//
//   class Receiver : public pl::WindowBase {
//   protected:
//       bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
//                                 LRESULT& result) override {
//           if (message == WM_COPYDATA) { ...; result = TRUE; return true; }
//           return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
//       }
//   };
//   pl::WindowBase::RegisterWindowClass(L"PLReceiver");
//   receiver.Create(L"PLReceiver", L"title", WS_OVERLAPPEDWINDOW);
//
// A window belongs to the thread that created it: create, destroy and delete it there.

#include <windows.h>

namespace pl {

struct WindowClassOptions {
    UINT style = 0;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;  // null: the standard arrow
    HBRUSH background = nullptr;
};

class WindowBase {
public:
    WindowBase() = default;
    // Destroys a window that still exists, without calling into the (already destroyed) derived object.
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // Registers a class of this module whose windows are served by WindowBase objects. Registering
    // it again is fine; a class of that name left by an earlier load of this module at another
    // address (a hook library loaded twice) is replaced.
    static bool RegisterWindowClass(const wchar_t* className, const WindowClassOptions& options = WindowClassOptions());
    static bool UnregisterWindowClass(const wchar_t* className);

    // Creates a window of a class registered above; this object receives its messages from
    // WM_NCCREATE on. rect null: CW_USEDEFAULT. Returns null when the window could not be created
    // (or when this object has a window already). When creation fails after WM_NCCREATE,
    // OnFinalMessage has run.
    HWND Create(const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle = 0,
                HWND parent = nullptr, const RECT* rect = nullptr, HMENU menuOrId = nullptr);
    // DestroyWindow; false when there is no window.
    bool Destroy();

    HWND Handle() const { return window_; }
    // The object of a window created by this module's WindowBase, else null.
    static WindowBase* FromHandle(HWND window);

protected:
    // The message map: true when the message was handled, with its result set. The base handles
    // nothing; an override hands what it does not handle to its base class's version.
    virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Unhandled messages: DefWindowProc.
    virtual LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY, when the window is gone and Handle() is null. An object that the
    // window owns may delete itself here.
    virtual void OnFinalMessage(HWND window);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Detach(HWND window);

    HWND window_ = nullptr;
};

}  // namespace pl
