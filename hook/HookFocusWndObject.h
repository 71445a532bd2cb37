#pragma once
// The object of one focused control that the hook library serves. While the editor is open for the
// control it owns the text document handler that took the text there, keeps the control's window
// disabled, and its hidden window is the notify window of the editor protocol: the editor's apply and
// close messages and the server's end reach it through the handler's client proxy. It also holds the
// control's floating button and is the button's callback window: the button's position reports (kept
// in a process-wide cache, so that a button dragged aside for a field comes back there), its closing,
// its click and its switch-off for the application reach it. (The Word handler, which comes later,
// plugs in here too.)
//
// The objects live in a process-wide registry keyed by the control, so that the hook procedure can ask
// whether the editor of a window is open and the capture can hand over a text. An object lives on the
// thread that owns its control; ending it destroys its hidden window, and the window's last message
// deletes the object once the message that ended it has returned.
//
// A target left disabled would be lost to the user: while the editor is open a timer watches the
// editor server's window, and when it goes away (the resident program ended or died) the target is
// enabled and focused again. This also stands in for a clean-up when the library is unloaded: once an
// object has a window the library is pinned and stays until the process ends, so no object ever
// outlives its code, and nothing needs closing from DllMain.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "common/textdoc/TextDocHandler.h"

namespace pl {

class FloatButtonHtmlWindow;

class HookFocusWndObject : public WindowBase {
public:
    // How often an open editor's server is looked at.
    static const UINT kServerWatchMs = 500;

    static HookFocusWndObject* GetOrCreate(HWND target);
    static HookFocusWndObject* Find(HWND target);
    static void RemoveHookFocusWndObject(HWND target);
    static size_t Count();
    // The captured text of target goes to the editor; false when the editor did not open (the target
    // is then enabled and activated again).
    static bool CheckText(HWND target, const std::wstring& text);
    // The editor is open for this window: its keys pass the hook untouched.
    static bool IsEditorOpenFor(HWND target);

    // The floating button for the calling thread's focus window (the latest key's): shown when the
    // control's object holds none and buttons are allowed in this process.
    static void ShowFloatingButtonForFocus();
    // The focus window's button goes, and with it its object (or the editor open for the control, as
    // rejected): before every capture that may open the editor.
    static void CloseFocusFloatingButton();
    // The question whether to switch the button off for this program (Yes for good, No for this
    // process, Cancel nothing). Yes also tells the manager the executable's name.
    static void AskDisableFloatingButton();
    // The box of that question; MessageBoxW by default, a test's answer otherwise (null restores).
    using QuestionBox = std::function<int(const std::wstring& text, const std::wstring& caption, UINT type)>;
    static void SetQuestionBox(QuestionBox box);
    // The button's position report for target: its drag offset (x in the low half, y in the high) for
    // the edit area rect, relative to the target's window rectangle. Newest first; entries of windows
    // that are gone are dropped.
    static void CacheButtonOffset(HWND target, int64_t offset, const RECT& rect);
    bool LookupButtonOffset(const RECT& rect, int64_t& offset) const;

    bool ShowEditor(const std::wstring& text);
    // 1 accepted, 2 rejected.
    void OnEditorClosed(int code);
    // The editor server is going away: the target back without the handler's close steps.
    void OnProxyShutdown();

    HWND Target() const { return target_; }
    bool Busy() const { return busy_; }
    TextDocHandler* TextHandler() const { return textHandler_.get(); }
    FloatButtonHtmlWindow* FloatingButton() const { return button_.Get(); }
    // The button's window as the button handed it out.
    HWND ButtonWindow() const { return reinterpret_cast<HWND>(static_cast<INT_PTR>(buttonWindowCell_)); }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    explicit HookFocusWndObject(HWND target);
    ~HookFocusWndObject() override;

    bool EnsureWindow();
    // Out of the registry now; the object itself goes once the current message has returned (with its
    // window), or at once when it has none. Nothing of the object may be touched after it.
    void End();
    void OnServerWatch();
    void ShowFloatingButton();
    void ForgetButton();

    HWND target_;
    std::unique_ptr<TextDocHandler> textHandler_;
    bool busy_ = false;
    bool notCompose_ = true;
    bool ending_ = false;
    HWND serverWnd_ = nullptr;
    ComPtr<FloatButtonHtmlWindow> button_;
    int64_t buttonWindowCell_ = 0;
};

}  // namespace pl
