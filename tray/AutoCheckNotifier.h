#pragma once
// The auto-check notifier on the manager's side: a typed sentence from the hook is checked and sent to
// the notifier server; an answer with a hint makes the floating button flash and, with PLAutoCheck on,
// shows the fading popup (TaskbarNotifier) whose click opens the hint's link or starts a check of the
// window the user typed in, as the hot key would.
//
// The manager owns one and forwards to it the sentences (0x1234), the answers of its transport and the
// popup page's messages (1214 to 1216). Everything runs on the resident program's user-interface thread,
// which never waits: the click gives the user's window the focus and the check starts from a timer once
// that window has had the time to take it.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "common/framework/Window.h"
#include "tray/notifier/TaskbarNotifier.h"

namespace pl {

class HttpRequestsHandler;

class AutoCheckNotifier : private NotifierOwner {
public:
    // What the notifier needs of the manager.
    class Host {
    public:
        // The popup page's reports go to this window.
        virtual HWND NotifyWindow() const = 0;
        // The sentences' transport; null while the manager's periodic requests are not running.
        virtual HttpRequestsHandler* SentenceTransport() = 0;
        // The floating button (from 1124), or null; forgotten once it is gone.
        virtual HWND FloatingButton() const = 0;
        virtual void ForgetFloatingButton() = 0;
        // The check of the focused window, as the hot key starts it.
        virtual void StartCheckAsHotkey() = 0;
        // The window a sentence came from is remembered (the editor gives it the focus back).
        virtual void RememberTarget(HWND target) = 0;

    protected:
        ~Host() = default;
    };
    // The missing-page box and the link's opening; tests record them instead.
    using MessageBoxShower = std::function<void(const std::wstring& text)>;
    using LinkOpener = std::function<void(const std::wstring& link)>;

    // Without a factory the popup is an engine GenericHtmlWindow (made as the manager's other HTML
    // windows are).
    explicit AutoCheckNotifier(Host& host, NotifierPopupFactory popups = NotifierPopupFactory());
    ~AutoCheckNotifier() override;

    // 0x1234: checks the sentence and sends it; false when it is invalid, the transport is busy or
    // there is no connection (each logged).
    bool SendSentence(HWND target, const std::wstring& sentence);
    // The transport's completion.
    void OnResponse(int result, const std::wstring& answer);
    // 1214 to 1216.
    LRESULT OnClicked() { return popup_.OnClicked(); }
    void OnMouseOver() { popup_.OnMouseOver(); }
    void OnMouseOut() { popup_.OnMouseOut(); }
    // The manager's shutdown: also a click's check that has not started yet is dropped.
    void Close() {
        settle_.Cancel();
        popup_.Close();
    }

    TaskbarNotifier& Popup() { return popup_; }
    const std::wstring& Link() const { return link_; }
    void SetMessageBoxForTesting(MessageBoxShower box) { box_ = std::move(box); }
    void SetLinkOpenerForTesting(LinkOpener opener) { opener_ = std::move(opener); }

    // How long the user's window is given to take the focus before the check starts.
    static const DWORD kFocusSettleMs = 200;

private:
    // The one-shot timer between a click and its check: a message-only window of its own, so the
    // notifier needs nothing of the manager's window procedure. A second click restarts it.
    class SettleTimer : private WindowBase {
    public:
        explicit SettleTimer(AutoCheckNotifier& owner) : owner_(owner) {}
        void Start();
        void Cancel();

    private:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

        AutoCheckNotifier& owner_;
        bool waiting_ = false;
    };

    static void ResponseArrived(void* self, int result, const std::wstring& text);
    void OnFocusSettled();

    // NotifierOwner
    void ReportMissingPage() override;
    void OpenLink(const std::wstring& link) override;
    void StartCheck(HWND target) override;

    Host& host_;
    TaskbarNotifier popup_;
    HWND target_ = nullptr;
    std::wstring link_;
    MessageBoxShower box_;
    LinkOpener opener_;
    SettleTimer settle_{*this};
};

}  // namespace pl
