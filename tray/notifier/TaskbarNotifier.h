#pragma once
// The auto-check notifier's popup: a small page with the server's hint that fades in at the bottom
// right of the work area, stays a while, and fades out; the mouse over it holds it, and a click hands
// over to its owner (open the hint's link, or start a check of the window the user typed in).
//
// The notifier has a hidden window of its own that serves its three fade timers; the popup itself is
// an HTML window behind NotifierPopupWindow, made layered and topmost and never activated. The page's
// mouse and click reports reach the notify window (the manager), which passes them to OnMouseOver,
// OnMouseOut and OnClicked.
//
// Everything runs on the resident program's user-interface thread.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "common/framework/Window.h"
#include "tray/notifier/core/NotifierFade.h"

namespace pl {

// What the notifier needs of the popup's HTML window.
class NotifierPopupWindow {
public:
    virtual ~NotifierPopupWindow() = default;
    virtual bool SetTopmost(bool topmost) = 0;
    // Shows html in a tool window at rect whose page reports go to notifyWindow; the popup window, or
    // null.
    virtual HWND ShowPage(HWND notifyWindow, const std::wstring& caption, const RECT& rect, const std::wstring& html) = 0;
    // Destroys the window; the object is of no further use.
    virtual void Shutdown() = 0;
};
using NotifierPopupFactory = std::function<std::unique_ptr<NotifierPopupWindow>()>;

// What the notifier hands over to its owner.
class NotifierOwner {
public:
    virtual ~NotifierOwner() = default;
    // The page file could not be read: the user is told (a message box with kNotifierMissingPageText).
    virtual void ReportMissingPage() = 0;
    // The hint's link (http or https) is opened in the user's browser.
    virtual void OpenLink(const std::wstring& link) = 0;
    // The user asked to check the target window (its thread still exists).
    virtual void StartCheck(HWND target) = 0;
};

// The timers of the notifier's window; tests deliver WM_TIMER themselves.
class NotifierTimers {
public:
    virtual ~NotifierTimers() = default;
    virtual void Start(HWND window, UINT_PTR timer, UINT ms) = 0;
    virtual void Stop(HWND window, UINT_PTR timer) = 0;
};

// SetTimer and KillTimer.
NotifierTimers& SystemNotifierTimers();

// The popup's size and caption.
const int kNotifierWidth = 260;
const int kNotifierHeight = 153;
extern const wchar_t kNotifierCaption[];  // "Penlark Notifier"
// What the owner tells the user (caption "ERROR", an OK button) when the page is missing.
extern const wchar_t kNotifierMissingPageText[];

class TaskbarNotifier : public WindowBase {
public:
    TaskbarNotifier(NotifierPopupFactory popups, NotifierOwner& owner, NotifierTimers& timers = SystemNotifierTimers());
    ~TaskbarNotifier() override;

    // The folder that holds "notifier\index.html" (by default the html folder of the program).
    void SetHtmlFolder(const std::wstring& folder) { htmlFolder_ = folder; }
    void SetTiming(UINT fadeInMs, UINT showMs, UINT fadeOutMs) { fade_.SetTiming(fadeInMs, showMs, fadeOutMs); }
    // The window the user typed in: focused again while the popup fades in, checked on a click.
    void SetTarget(HWND target) { target_ = target; }
    // The hint's link of the current show (empty: none).
    void SetLink(const std::wstring& link) { link_ = link; }

    // Shows the hint (plain text: it is shown as text, never as markup). False when the popup window
    // cannot be made or the page is missing (the owner reports that).
    bool Show(HWND notifyWindow, const std::wstring& message);
    void Close();

    // The page's reports. The click's result is that of the manager's message: 0 when the target
    // window is gone, else 1.
    void OnMouseOver();
    void OnMouseOut();
    LRESULT OnClicked();

    const NotifierFade& Fade() const { return fade_; }
    HWND Popup() const { return popupWindow_; }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    std::wstring BuildPage(const std::wstring& message);
    void Apply(const NotifierStep& step);
    void FocusTarget();

    NotifierPopupFactory popups_;
    NotifierOwner& owner_;
    NotifierTimers& timers_;
    std::unique_ptr<NotifierPopupWindow> popup_;
    HWND popupWindow_ = nullptr;
    HWND target_ = nullptr;
    std::wstring link_;
    std::wstring htmlFolder_;
    NotifierFade fade_;
};

}  // namespace pl
