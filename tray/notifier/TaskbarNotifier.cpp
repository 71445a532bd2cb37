#include "tray/notifier/TaskbarNotifier.h"

#include <utility>

#include "common/html/HtmlWindowBase.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/win/WideText.h"
#include "tray/notifier/core/NotifierText.h"

namespace pl {

const wchar_t kNotifierCaption[] = L"Penlark Notifier";
const wchar_t kNotifierMissingPageText[] =
    L"Penlark cannot start due to missing notifier files.\n\nPlease restart your computer. If the problem persists, "
    L"please reinstall Penlark.";

namespace {

const wchar_t kNotifierWindowClass[] = L"PLTaskbarNotifier";

class SystemTimers : public NotifierTimers {
public:
    void Start(HWND window, UINT_PTR timer, UINT ms) override { SetTimer(window, timer, ms, nullptr); }
    void Stop(HWND window, UINT_PTR timer) override { KillTimer(window, timer); }
};

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

NotifierTimers& SystemNotifierTimers() {
    static SystemTimers timers;
    return timers;
}

TaskbarNotifier::TaskbarNotifier(NotifierPopupFactory popups, NotifierOwner& owner, NotifierTimers& timers)
    : popups_(std::move(popups)), owner_(owner), timers_(timers) {}

TaskbarNotifier::~TaskbarNotifier() { Close(); }

std::wstring TaskbarNotifier::BuildPage(const std::wstring& message) {
    std::wstring folder = htmlFolder_.empty() ? FindHtmlFolder(nullptr) : htmlFolder_;
    if (folder.empty()) return std::wstring();
    if (folder.back() != L'\\') folder += L'\\';
    folder += L"notifier\\";
    std::wstring page = LoadHtmlFile(folder + L"index.html", folder);
    // The hint comes from the network: it goes into the page as text, after the page's own markup is
    // in place, so nothing in it can add markup or script.
    ReplaceAll(page, L"$msgdiv$", ToWide(NotifierHintMarkup(ToU16(message))));
    return page;
}

bool TaskbarNotifier::Show(HWND notifyWindow, const std::wstring& message) {
    if (!popup_) {
        popup_ = popups_ ? popups_() : nullptr;
        if (!popup_) return false;
    }
    if (!Handle()) {
        RegisterWindowClass(kNotifierWindowClass);
        if (!Create(kNotifierWindowClass, L"", WS_POPUP)) return false;
    }
    const std::wstring page = BuildPage(message);
    if (page.empty()) {
        owner_.ReportMissingPage();
        return false;
    }

    RECT work = {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        work.right = GetSystemMetrics(SM_CXSCREEN);
        work.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    const RECT rect = {work.right - kNotifierWidth, work.bottom - kNotifierHeight, work.right, work.bottom};
    popup_->SetTopmost(true);
    popupWindow_ = popup_->ShowPage(notifyWindow, kNotifierCaption, rect, page);
    if (popupWindow_) {
        SetWindowLongPtrW(popupWindow_, GWL_EXSTYLE, GetWindowLongPtrW(popupWindow_, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(popupWindow_, 0, 0, LWA_ALPHA);
        SetWindowPos(popupWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    Apply(fade_.Show());
    return true;
}

void TaskbarNotifier::Close() {
    if (Handle()) {
        Apply(fade_.Stop());
        Destroy();
    }
    if (popup_) {
        popup_->Shutdown();
        popup_.reset();
    }
    popupWindow_ = nullptr;
}

void TaskbarNotifier::OnMouseOver() { Apply(fade_.OnMouseOver()); }

void TaskbarNotifier::OnMouseOut() { Apply(fade_.OnMouseOut()); }

LRESULT TaskbarNotifier::OnClicked() {
    Apply(fade_.OnClick());
    if (!link_.empty()) {
        // Only a web address is opened: the link comes from the network, and "open" on a path or
        // another scheme would start a program.
        if (IsOpenableNotifierLink(ToU16(link_))) {
            owner_.OpenLink(link_);
            return 1;
        }
        LogMessage(LogWarning, LogTrayNotifier, L"Notifier link '%s' is not a web address; not opened", link_.c_str());
    }
    if (!target_ || !GetWindowThreadProcessId(target_, nullptr)) {
        LogMessage(LogWarning, LogTray, L"Notifier clicked while target window already closed");
        return 0;
    }
    owner_.StartCheck(target_);
    return 1;
}

void TaskbarNotifier::Apply(const NotifierStep& step) {
    HWND window = Handle();
    if (window) {
        if (step.stopFadeIn) timers_.Stop(window, kNotifierFadeInTimer);
        if (step.stopShow) timers_.Stop(window, kNotifierShowTimer);
        if (step.stopFadeOut) timers_.Stop(window, kNotifierFadeOutTimer);
        if (step.startTimer) timers_.Start(window, step.startTimer, step.startMs);
    }
    if (step.setAlpha && popupWindow_ && IsWindow(popupWindow_)) {
        SetLayeredWindowAttributes(popupWindow_, 0, step.alpha, LWA_ALPHA);
    }
    if (step.focusTarget) FocusTarget();
}

void TaskbarNotifier::FocusTarget() {
    if (!target_) return;
    const DWORD targetThread = GetWindowThreadProcessId(target_, nullptr);
    if (!targetThread) {
        LogMessage(LogWarning, LogTray, L"Notifier clicked while target window already closed");
        return;
    }
    // The popup is never activated, but the fade's own work must not leave the user's window without
    // the keyboard focus: another thread's focus can only be set with that thread's input attached.
    const DWORD ownThread = GetCurrentThreadId();
    const bool attach = targetThread != ownThread && AttachThreadInput(ownThread, targetThread, TRUE);
    SetForegroundWindow(GetAncestor(target_, GA_ROOT));
    SetFocus(target_);
    if (attach) AttachThreadInput(ownThread, targetThread, FALSE);
}

bool TaskbarNotifier::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_TIMER) {
        Apply(fade_.OnTimer(wParam));
        result = 0;
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace pl
