// The manager's side of the auto-check notifier on real windows: typed sentences through the real
// transport to a loopback stand-in server, the server's answers, the floating button's flash (a real
// window whose queue is read), the popup (a plain window standing in for the HTML window, which Wine
// does not render) and its click. The host stands in for the manager and records what is asked of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/framework/Window.h"
#include "common/http/HttpWebClient.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/httpserver/HttpStandInServer.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "tray/AutoCheckNotifier.h"
#include "tray/HttpRequestsHandler.h"
#include "tray/notifier/core/NotifierText.h"

namespace pl {
namespace {

using pltest::HttpRecordedRequest;
using pltest::HttpScriptedAnswer;

const char kCheckGrammarPath[] = "/client/PHPClient/checkgrammar.php";

BOOL WINAPI Online(LPDWORD flags, DWORD) {
    if (flags) *flags = 0;
    return TRUE;
}

struct PopupRecord {
    int shows = 0;
    std::wstring html;
};

class StandInPopup : public NotifierPopupWindow, private WindowBase {
public:
    explicit StandInPopup(PopupRecord& record) : record_(record) {}
    bool SetTopmost(bool) override { return true; }
    HWND ShowPage(HWND, const std::wstring& caption, const RECT& rect, const std::wstring& html) override {
        ++record_.shows;
        record_.html = html;
        if (!Handle()) {
            RegisterWindowClass(L"PLAutoCheckPopupStandIn");
            Create(L"PLAutoCheckPopupStandIn", caption.c_str(), WS_POPUP, WS_EX_TOOLWINDOW, nullptr, &rect);
        }
        return Handle();
    }
    void Shutdown() override { Destroy(); }

private:
    PopupRecord& record_;
};

class RecordingHost : public AutoCheckNotifier::Host {
public:
    HWND notify = nullptr;
    HttpRequestsHandler* transport = nullptr;
    HWND button = nullptr;
    int checks = 0;
    HWND remembered = nullptr;
    HWND NotifyWindow() const override { return notify; }
    HttpRequestsHandler* SentenceTransport() override { return transport; }
    HWND FloatingButton() const override { return button; }
    void ForgetFloatingButton() override { button = nullptr; }
    void StartCheckAsHotkey() override { ++checks; }
    void RememberTarget(HWND target) override { remembered = target; }
};

HWND PlainWindow(const wchar_t* title) {
    return CreateWindowExW(0, L"STATIC", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The floating button: counts the flashes posted to it.
class FloatingButtonDouble : public WindowBase {
public:
    int flashes = 0;
    FloatingButtonDouble() {
        RegisterWindowClass(L"PLAutoCheckButtonDouble");
        Create(L"PLAutoCheckButtonDouble", L"button", WS_POPUP);
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == wire::floatingbutton::WM_PL_FB_FLASH_ERROR && wParam == 1 && lParam == 1) ++flashes;
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

class AutoCheckNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousProbe_ = SetInternetGetConnectedStateForTesting(&Online);
        ASSERT_TRUE(server_.Start());
        HttpRequestsHandler::Servers servers;
        servers.webServer = server_.BaseUrl();
        servers.notifierServer = server_.BaseUrl();
        transport_.reset(new HttpRequestsHandler(servers));
        host_.notify = PlainWindow(L"notify");
        button_.reset(new FloatingButtonDouble);
        host_.button = button_->Handle();
        host_.transport = transport_.get();
        target_ = PlainWindow(L"target");
        notifier_.reset(new AutoCheckNotifier(host_, [this] { return std::make_unique<StandInPopup>(popup_); }));
        notifier_->Popup().SetHtmlFolder(pltest::SourceHtmlFolder());
        notifier_->SetMessageBoxForTesting([this](const std::wstring& text) { boxes_.push_back(text); });
        notifier_->SetLinkOpenerForTesting([this](const std::wstring& link) { links_.push_back(link); });
        CreateRegistryKey(HKEY_CURRENT_USER, kProductKey);
        ASSERT_TRUE(StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"PLAutoCheck", L"Yes"));
    }
    // The flashes posted so far: the queue is served until none is waiting.
    int Flashes() {
        const HWND button = button_->Handle();
        EXPECT_TRUE(pltest::PumpUntil(
            [button] {
                MSG waiting;
                return !PeekMessageW(&waiting, button, wire::floatingbutton::WM_PL_FB_FLASH_ERROR,
                                     wire::floatingbutton::WM_PL_FB_FLASH_ERROR, PM_NOREMOVE);
            },
            5000));
        return button_->flashes;
    }
    void TearDown() override {
        notifier_.reset();
        transport_->Stop();
        transport_.reset();
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"PLAutoCheck");
        DestroyWindow(target_);
        button_.reset();
        DestroyWindow(host_.notify);
        server_.Stop();
        SetInternetGetConnectedStateForTesting(previousProbe_);
    }
    std::vector<HttpRecordedRequest> Sent() const {
        std::vector<HttpRecordedRequest> found;
        for (const HttpRecordedRequest& request : server_.Requests()) {
            if (request.path == kCheckGrammarPath) found.push_back(request);
        }
        return found;
    }
    // A sentence sent and its answer waited for (by the log record of its arrival).
    void SendAndAwaitAnswer(const std::wstring& sentence) {
        log_.Clear();
        ASSERT_TRUE(notifier_->SendSentence(target_, sentence));
        ASSERT_TRUE(pltest::PumpUntil(
            [&] {
                for (const ObservedLogRecord& record : log_.Records()) {
                    if (record.message.find(L"Received notifier response") == 0) return true;
                }
                return false;
            },
            10000));
    }
    bool Logged(const std::wstring& prefix) const {
        for (const ObservedLogRecord& record : log_.Records()) {
            if (record.message.compare(0, prefix.size(), prefix) == 0) return true;
        }
        return false;
    }

    LogObserver log_{GetCurrentProcessId()};
    pltest::HttpStandInServer server_;
    std::unique_ptr<HttpRequestsHandler> transport_;
    RecordingHost host_;
    std::unique_ptr<FloatingButtonDouble> button_;
    HWND target_ = nullptr;
    PopupRecord popup_;
    std::vector<std::wstring> boxes_;
    std::vector<std::wstring> links_;
    std::unique_ptr<AutoCheckNotifier> notifier_;

private:
    InternetGetConnectedStateFn previousProbe_ = nullptr;
};

TEST_F(AutoCheckNotifierTest, InvalidSentencesAreLoggedAndNeverSent) {
    const wchar_t* invalid[] = {
        L"Two words.",
        L"Caf\u00E9 is a word here.",
        L"See www dot example dot com",
        L"A bell \x07 rings here",
    };
    for (const wchar_t* sentence : invalid) {
        log_.Clear();
        EXPECT_FALSE(notifier_->SendSentence(target_, sentence)) << sentence;
        EXPECT_TRUE(log_.WaitForMessageContaining(L"' is invalid!", 5000)) << sentence;
        // The window it came from is remembered all the same.
        EXPECT_EQ(target_, host_.remembered);
    }
    // The bell is not written to the log either.
    for (const ObservedLogRecord& record : log_.Records()) EXPECT_EQ(std::wstring::npos, record.message.find(L'\x07'));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AutoCheckNotifierTest, TheSentenceGoesCleanedAndBoundedAndASecondOneWhileItRunsIsDropped) {
    HttpScriptedAnswer slow = HttpScriptedAnswer::Text(200, "state=0");
    slow.delayMs = 300;
    server_.SetAnswer(kCheckGrammarPath, slow);
    const std::wstring typed = L"one two\tthree\r\nfour five" + std::wstring(2000, L'x');
    log_.Clear();
    ASSERT_TRUE(notifier_->SendSentence(target_, typed));
    EXPECT_FALSE(notifier_->SendSentence(target_, L"a second sentence here"));
    EXPECT_TRUE(log_.WaitForMessage(
        L"Notifier NOT sending to server - previous notifier sentence is still being sent to server", 5000));
    // The answer is served by this thread's queue.
    ASSERT_TRUE(pltest::PumpUntil([&] { return Logged(L"Notifier: Text is OK"); }, 10000));
    const std::vector<HttpRecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    const std::string expected = "sentence=one+two+three++four+five" + std::string(kNotifierSentenceMaxUnits - 24, 'x');
    EXPECT_EQ(expected, sent[0].body);
    EXPECT_EQ(0, Flashes());
    EXPECT_EQ(0, popup_.shows);
}

TEST_F(AutoCheckNotifierTest, WithoutATransportTheSentenceIsDroppedAsOffline) {
    host_.transport = nullptr;
    EXPECT_FALSE(notifier_->SendSentence(target_, L"a valid sentence here"));
    EXPECT_TRUE(log_.WaitForMessage(L"Notifier NOT sending to server - no internet connection!", 5000));
}

TEST_F(AutoCheckNotifierTest, AHintFlashesTheButtonAndShowsThePopupWithTheHintAsText) {
    server_.SetAnswer(kCheckGrammarPath, HttpScriptedAnswer::Text(200, "msg=\"<b onclick=x>Their</b>\nis\" link=\"\""));
    SendAndAwaitAnswer(L"I think their is one");
    EXPECT_EQ(1, Flashes());
    ASSERT_EQ(1, popup_.shows);
    EXPECT_NE(std::wstring::npos, popup_.html.find(L"&lt;b onclick=x&gt;Their&lt;/b&gt;<br>is")) << popup_.html;
    EXPECT_EQ(std::wstring::npos, popup_.html.find(L"<b onclick")) << popup_.html;
    EXPECT_EQ(std::wstring::npos, popup_.html.find(L"$msgdiv$"));
    EXPECT_EQ(500u, notifier_->Popup().Fade().FadeInMs());
    EXPECT_EQ(5000u, notifier_->Popup().Fade().ShowMs());

    // The click without a link: the user's window is focused, and the hot key's check starts from a
    // timer once the window has had its time to take the focus; the click itself does not wait.
    EXPECT_EQ(1, notifier_->OnClicked());
    EXPECT_EQ(0, host_.checks);
    EXPECT_TRUE(pltest::PumpUntil([&] { return host_.checks == 1; }, 5000));
    EXPECT_TRUE(links_.empty());

    // Once the user's window is gone, a click starts nothing.
    DestroyWindow(target_);
    target_ = nullptr;
    EXPECT_EQ(0, notifier_->OnClicked());
    EXPECT_EQ(1, host_.checks);
}

TEST_F(AutoCheckNotifierTest, AClickOnAHintWithAWebLinkOpensItAndStartsNoCheck) {
    struct Case {
        const char* answer;
        std::vector<std::wstring> links;
        int checks;
    };
    const Case cases[] = {
        {"msg=\"Hint\" link=\"http://example.test/why\"", {L"http://example.test/why"}, 0},
        {"msg=\"Hint\" link=\"file:///C:/windows/system32/calc.exe\"", {}, 1},
    };
    for (const Case& c : cases) {
        links_.clear();
        host_.checks = 0;
        server_.SetAnswer(kCheckGrammarPath, HttpScriptedAnswer::Text(200, c.answer));
        SendAndAwaitAnswer(L"I think their is one");
        EXPECT_EQ(1, notifier_->OnClicked()) << c.answer;
        EXPECT_EQ(c.links, links_) << c.answer;
        EXPECT_TRUE(pltest::PumpUntil([&] { return host_.checks == c.checks; }, 5000)) << c.answer;
    }
}

TEST_F(AutoCheckNotifierTest, AClickJustBeforeTheShutdownStartsNoCheckAfterIt) {
    server_.SetAnswer(kCheckGrammarPath, HttpScriptedAnswer::Text(200, "msg=\"Hint\" link=\"\""));
    SendAndAwaitAnswer(L"I think their is one");
    EXPECT_EQ(1, notifier_->OnClicked());
    notifier_->Close();
    // Nothing can signal a check that never comes: the wait is four times the click's pause.
    EXPECT_FALSE(pltest::PumpUntil([&] { return host_.checks != 0; }, 4 * AutoCheckNotifier::kFocusSettleMs));
}

TEST_F(AutoCheckNotifierTest, WithAutoCheckOffOnlyTheButtonFlashesAndAGoneButtonIsForgotten) {
    StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"PLAutoCheck", L"No");
    server_.SetAnswer(kCheckGrammarPath, HttpScriptedAnswer::Text(200, "msg=\"Hint\""));
    SendAndAwaitAnswer(L"I think their is one");
    EXPECT_EQ(1, Flashes());
    EXPECT_EQ(0, popup_.shows);

    button_.reset();
    SendAndAwaitAnswer(L"I think their is one");
    EXPECT_EQ(nullptr, host_.button);
}

TEST_F(AutoCheckNotifierTest, ServerErrorsAndAMissingPageShowNothing) {
    // A failed request: its record, no flash.
    notifier_->OnResponse(12029, L"");
    EXPECT_TRUE(log_.WaitForMessage(L"Notifier failed to connect to the server with error 12029", 5000));
    EXPECT_EQ(0, Flashes());

    // No page beside the program: the user is told each time a hint arrives.
    notifier_->Popup().SetHtmlFolder(L"C:\\no such folder\\");
    notifier_->OnResponse(0, L"msg=\"Hint\"");
    notifier_->OnResponse(0, L"msg=\"Hint\"");
    ASSERT_EQ(2u, boxes_.size());
    EXPECT_EQ(kNotifierMissingPageText, boxes_[0]);
}

}  // namespace
}  // namespace pl
