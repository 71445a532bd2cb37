#include "tray/AutoCheckNotifier.h"

#include <shellapi.h>

#include <utility>

#include "PLEngine.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/resident/StartupSetting.h"
#include "common/services/Log.h"
#include "common/statistics/StatisticsClient.h"
#include "common/win/WideText.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "tray/HtmlToolWindows.h"
#include "tray/HttpRequestsHandler.h"
#include "tray/notifier/core/NotifierText.h"

namespace pl {

namespace {

// The popup over the engine's generic HTML window: a tool window that is never activated.
class GenericPopupWindow : public NotifierPopupWindow {
public:
    explicit GenericPopupWindow(ComPtr<IGenericHtmlWindow> window) : window_(std::move(window)) {}

    bool SetTopmost(bool topmost) override { return SUCCEEDED(window_->SetTopmost(topmost ? 1 : 0)); }
    HWND ShowPage(HWND notifyWindow, const std::wstring& caption, const RECT& rect, const std::wstring& html) override {
        Bstr title(caption), page(html);
        INT64 created = 0;
        const HRESULT hr =
            window_->ShowToolWndHtml(0, HandleToWire(notifyWindow), title.Get(), rect, page.Get(), &created);
        if (FAILED(hr)) {
            LogMessage(LogError, LogTrayNotifier, L"The notifier's HTML window did not show its page (hr=%#x)", hr);
            return nullptr;
        }
        return HandleFromWire<HWND>(created);
    }
    void Shutdown() override { window_->Shutdown(); }

private:
    ComPtr<IGenericHtmlWindow> window_;
};

std::unique_ptr<NotifierPopupWindow> MakeEnginePopup() {
    ComPtr<IGenericHtmlWindow> window;
    if (FAILED(HtmlToolWindows::Create(window))) return nullptr;
    return std::unique_ptr<NotifierPopupWindow>(new GenericPopupWindow(window));
}

}  // namespace

AutoCheckNotifier::AutoCheckNotifier(Host& host, NotifierPopupFactory popups)
    : host_(host), popup_(popups ? std::move(popups) : NotifierPopupFactory(&MakeEnginePopup), *this) {}

AutoCheckNotifier::~AutoCheckNotifier() {
    settle_.Cancel();
    popup_.Close();
}

bool AutoCheckNotifier::SendSentence(HWND target, const std::wstring& sentence) {
    target_ = target;
    host_.RememberTarget(target);
    const std::u16string typed = ToU16(sentence);
    // What reaches the server or the log is bounded and holds no control character: the text comes
    // from whatever the other application's window holds.
    const std::wstring clean = ToWide(CleanNotifierSentence(typed));
    if (!IsValidNotifierSentence(typed)) {
        LogMessage(LogWarning, LogTrayNotifier, L"Notifier sentence '%s' is invalid!", clean.c_str());
        return false;
    }
    LogMessage(LogInfo, LogTrayNotifier, L"Notifier sending to server '%s'...", clean.c_str());
    HttpRequestsHandler* transport = host_.SentenceTransport();
    bool busy = false;
    if (transport && transport->PostNotifierSentence(clean, &AutoCheckNotifier::ResponseArrived, this, &busy)) {
        return true;
    }
    if (busy) {
        LogMessage(LogWarning, LogTrayNotifier,
                   L"Notifier NOT sending to server - previous notifier sentence is still being sent to server");
    } else {
        LogMessage(LogError, LogTrayNotifier, L"Notifier NOT sending to server - no internet connection!");
    }
    return false;
}

void AutoCheckNotifier::ResponseArrived(void* self, int result, const std::wstring& text) {
    static_cast<AutoCheckNotifier*>(self)->OnResponse(result, text);
}

void AutoCheckNotifier::OnResponse(int result, const std::wstring& answer) {
    if (result != 0) {
        LogMessage(LogError, LogTrayNotifier, L"Notifier failed to connect to the server with error %d", result);
        return;
    }
    LogMessage(LogInfo, LogTray, L"Received notifier response '%s'", answer.c_str());
    std::u16string message, link;
    if (answer.empty()) return;
    if (!ParseNotifierResponse(ToU16(answer), message, link)) {
        if (answer.find(L"msg=\"") == std::wstring::npos) LogMessage(LogInfo, LogTray, L"Notifier: Text is OK");
        return;
    }
    link_ = ToWide(link);
    if (const HWND button = host_.FloatingButton()) {
        if (IsWindow(button)) {
            PostMessageW(button, wire::floatingbutton::WM_PL_FB_FLASH_ERROR, 1, 1);
        } else {
            host_.ForgetFloatingButton();
        }
    }
    AddStatistic(L"notishow");
    if (!ReadRegistryYesNo(L"PLAutoCheck", false)) return;
    popup_.SetTiming(500, 5000, 500);
    popup_.SetTarget(target_);
    popup_.SetLink(link_);
    popup_.Show(host_.NotifyWindow(), ToWide(message));
}

void AutoCheckNotifier::ReportMissingPage() {
    if (box_) {
        box_(kNotifierMissingPageText);
        return;
    }
    MessageBoxW(nullptr, kNotifierMissingPageText, L"ERROR", MB_OK);
}

void AutoCheckNotifier::OpenLink(const std::wstring& link) {
    if (opener_) {
        opener_(link);
        return;
    }
    ShellExecuteW(nullptr, L"open", link.c_str(), nullptr, nullptr, SW_HIDE);
}

void AutoCheckNotifier::StartCheck(HWND target) {
    // The hot key checks the focused window: the user's window takes the focus back first.
    const DWORD targetThread = GetWindowThreadProcessId(target, nullptr);
    const DWORD ownThread = GetCurrentThreadId();
    const bool attach = targetThread && targetThread != ownThread && AttachThreadInput(ownThread, targetThread, TRUE);
    SetForegroundWindow(GetAncestor(target, GA_ROOT));
    SetFocus(target);
    if (attach) AttachThreadInput(ownThread, targetThread, FALSE);
    AddStatistic(L"noticlick");
    settle_.Start();
}

void AutoCheckNotifier::OnFocusSettled() { host_.StartCheckAsHotkey(); }

namespace {
const wchar_t kSettleTimerClass[] = L"PLAutoCheckSettleTimer";
const UINT_PTR kSettleTimerId = 1;
}  // namespace

void AutoCheckNotifier::SettleTimer::Start() {
    if (!Handle()) {
        RegisterWindowClass(kSettleTimerClass);
        Create(kSettleTimerClass, L"", 0, 0, HWND_MESSAGE);
    }
    if (!Handle() || !SetTimer(Handle(), kSettleTimerId, kFocusSettleMs, nullptr)) {
        // Without a timer the click still starts its check, only without the pause.
        LogMessage(LogError, LogTrayNotifier, L"Notifier could not wait for the focus (error %d)",
                   static_cast<int>(GetLastError()));
        waiting_ = false;
        owner_.OnFocusSettled();
        return;
    }
    waiting_ = true;
}

void AutoCheckNotifier::SettleTimer::Cancel() {
    if (Handle()) KillTimer(Handle(), kSettleTimerId);
    waiting_ = false;
    Destroy();
}

bool AutoCheckNotifier::SettleTimer::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                          LRESULT& result) {
    if (message == WM_TIMER && wParam == kSettleTimerId) {
        KillTimer(window, kSettleTimerId);
        result = 0;
        if (waiting_) {
            waiting_ = false;
            owner_.OnFocusSettled();
        }
        return true;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace pl
