// The notifier popup on real windows: a plain popup window stands in for the HTML window (Wine shows no
// pages), the timers are recorded and their messages delivered by the test, so each fade state is
// reached by the timer messages that drive it, never by the wall clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/Window.h"
#include "testing/logobserver/LogObserver.h"
#include "tray/notifier/TaskbarNotifier.h"

namespace pl {
namespace {

struct PopupRecord {
    int shows = 0;
    bool topmost = false;
    bool shutdown = false;
    HWND notify = nullptr;
    std::wstring caption;
    RECT rect = {};
    std::wstring html;
    HWND window = nullptr;
};

class StandInPopup : public NotifierPopupWindow, private WindowBase {
public:
    explicit StandInPopup(PopupRecord& record) : record_(record) {}
    bool SetTopmost(bool topmost) override { return record_.topmost = topmost; }
    HWND ShowPage(HWND notifyWindow, const std::wstring& caption, const RECT& rect, const std::wstring& html) override {
        ++record_.shows;
        record_.notify = notifyWindow;
        record_.caption = caption;
        record_.rect = rect;
        record_.html = html;
        if (!Handle()) {
            RegisterWindowClass(L"PLNotifierPopupStandIn");
            Create(L"PLNotifierPopupStandIn", caption.c_str(), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, nullptr, &rect);
        }
        record_.window = Handle();
        return Handle();
    }
    void Shutdown() override {
        record_.shutdown = true;
        Destroy();
    }

private:
    PopupRecord& record_;
};

class RecordingOwner : public NotifierOwner {
public:
    int missingPage = 0;
    std::vector<std::wstring> links;
    std::vector<HWND> checks;
    void ReportMissingPage() override { ++missingPage; }
    void OpenLink(const std::wstring& link) override { links.push_back(link); }
    void StartCheck(HWND target) override { checks.push_back(target); }
};

// Running timers by id, with their period.
class RecordingTimers : public NotifierTimers {
public:
    std::map<UINT_PTR, UINT> running;
    void Start(HWND, UINT_PTR timer, UINT ms) override { running[timer] = ms; }
    void Stop(HWND, UINT_PTR timer) override { running.erase(timer); }
};

std::wstring MakePageFolder(const std::string& page) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"pl_notifier_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"notifier").c_str(), nullptr);
    if (!page.empty()) {
        HANDLE file = CreateFileW((folder + L"notifier\\index.html").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr);
        CloseHandle(file);
    } else {
        DeleteFileW((folder + L"notifier\\index.html").c_str());
    }
    return folder;
}

BYTE AlphaOf(HWND window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_TRUE(flags & LWA_ALPHA);
    return alpha;
}

class TaskbarNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakePageFolder("<html><head></head><body><div>$msgdiv$</div></body></html>");
        notifier_ = std::make_unique<TaskbarNotifier>(
            [this] { return std::make_unique<StandInPopup>(popup_); }, owner_, timers_);
        notifier_->SetHtmlFolder(folder_);
        notifier_->SetTiming(500, 5000, 500);
    }
    void TearDown() override { notifier_.reset(); }

    // Delivers the timer's messages while it runs (at most limit of them); the count delivered.
    int RunTimer(UINT_PTR timer, int limit = 1000) {
        int delivered = 0;
        while (timers_.running.count(timer) && delivered < limit) {
            SendMessageW(notifier_->Handle(), WM_TIMER, timer, 0);
            ++delivered;
        }
        return delivered;
    }

    std::wstring folder_;
    PopupRecord popup_;
    RecordingOwner owner_;
    RecordingTimers timers_;
    std::unique_ptr<TaskbarNotifier> notifier_;
};

TEST_F(TaskbarNotifierTest, ShowPlacesAnInvisibleTopmostPopupWithTheHintAsText) {
    ASSERT_TRUE(notifier_->Show(reinterpret_cast<HWND>(0x1234), L"Use <b>fewer</b> words.\n\nReally\r\n\x07now"));
    EXPECT_EQ(popup_.notify, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(popup_.caption, L"Penlark Notifier");
    EXPECT_TRUE(popup_.topmost);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(popup_.rect.left, work.right - 260);
    EXPECT_EQ(popup_.rect.top, work.bottom - 153);
    EXPECT_EQ(popup_.rect.right, work.right);
    EXPECT_EQ(popup_.rect.bottom, work.bottom);
    EXPECT_NE(popup_.html.find(L"<div>Use &lt;b&gt;fewer&lt;/b&gt; words.<br>Really<br>now</div>"), std::wstring::npos)
        << popup_.html;
    EXPECT_NE(popup_.html.find(L"<base href="), std::wstring::npos);

    ASSERT_TRUE(IsWindow(popup_.window));
    const LONG_PTR exStyle = GetWindowLongPtrW(popup_.window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(AlphaOf(popup_.window), 0);
    ASSERT_EQ(timers_.running.size(), 1u);
    EXPECT_EQ(timers_.running[1], 10u);
}

// The page that ships beside the programs takes the hint where it says so.
TEST_F(TaskbarNotifierTest, ShippedPageShowsTheHint) {
    std::wstring folder;
    for (const char* c = PL_HTML_ENGLISH; *c; ++c) folder += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    if (!folder.empty() && folder[0] == L'\\') folder = L"Z:" + folder;  // the Linux file system as Wine shows it
    notifier_->SetHtmlFolder(folder);
    ASSERT_TRUE(notifier_->Show(nullptr, L"Use <b>fewer</b> words.\nReally"));
    EXPECT_NE(popup_.html.find(L"<div id=\"plHint\" class=\"plHint\" unselectable=\"on\">Use &lt;b&gt;fewer&lt;/b&gt; words.<br>Really</div>"),
              std::wstring::npos)
        << popup_.html;
    EXPECT_EQ(popup_.html.find(L"$msgdiv$"), std::wstring::npos);
    EXPECT_EQ(owner_.missingPage, 0);
}

TEST_F(TaskbarNotifierTest, TimersFadeInHoldAndFadeOutLeavingTheWindow) {
    ASSERT_TRUE(notifier_->Show(nullptr, L"Hint"));
    SendMessageW(notifier_->Handle(), WM_TIMER, 1, 0);
    SendMessageW(notifier_->Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(AlphaOf(popup_.window), 4);  // 10 ms of 500 towards 215

    EXPECT_EQ(RunTimer(1), 49);
    EXPECT_EQ(AlphaOf(popup_.window), 215);
    EXPECT_EQ(notifier_->Fade().Phase(), NotifierPhase::Shown);
    ASSERT_EQ(timers_.running.count(2), 1u);
    EXPECT_EQ(timers_.running[2], 5000u);

    EXPECT_EQ(RunTimer(2), 1);
    EXPECT_EQ(timers_.running[3], 10u);
    EXPECT_EQ(RunTimer(3), 51);
    EXPECT_EQ(AlphaOf(popup_.window), 0);
    EXPECT_TRUE(timers_.running.empty());
    EXPECT_TRUE(IsWindow(popup_.window));  // kept for the next show

    // The next show reuses the window and fades in from the start.
    ASSERT_TRUE(notifier_->Show(nullptr, L"Again"));
    EXPECT_EQ(popup_.shows, 2);
    EXPECT_EQ(timers_.running.count(1), 1u);
    EXPECT_EQ(notifier_->Fade().Ticks(), 0);
}

TEST_F(TaskbarNotifierTest, MouseOverHoldsAndMouseOutGivesTheShowTimeAgain) {
    ASSERT_TRUE(notifier_->Show(nullptr, L"Hint"));
    RunTimer(1, 10);
    notifier_->OnMouseOver();
    EXPECT_EQ(AlphaOf(popup_.window), 255);
    EXPECT_TRUE(timers_.running.empty());
    SendMessageW(notifier_->Handle(), WM_TIMER, 1, 0);  // a tick already queued changes nothing
    EXPECT_EQ(AlphaOf(popup_.window), 255);

    notifier_->OnMouseOut();
    EXPECT_EQ(AlphaOf(popup_.window), 215);
    ASSERT_EQ(timers_.running.size(), 1u);
    EXPECT_EQ(timers_.running[2], 5000u);
    RunTimer(2);
    EXPECT_EQ(RunTimer(3), 51);
    EXPECT_EQ(AlphaOf(popup_.window), 0);
}

TEST_F(TaskbarNotifierTest, ClickOpensOnlyWebLinksAndOtherwiseHandsTheTargetOver) {
    WindowBase target;
    WindowBase::RegisterWindowClass(L"PLNotifierTarget");
    ASSERT_TRUE(target.Create(L"PLNotifierTarget", L"target", WS_OVERLAPPEDWINDOW));
    notifier_->SetTarget(target.Handle());
    struct Case {
        const wchar_t* link;
        bool opened;
    };
    const Case cases[] = {
        {L"https://hints.example/verbs", true},
        {L"", false},
        {L"file:///C:/Windows/calc.exe", false},
        {L"calc.exe", false},
    };
    for (const Case& c : cases) {
        owner_.links.clear();
        owner_.checks.clear();
        notifier_->SetLink(c.link);
        ASSERT_TRUE(notifier_->Show(nullptr, L"Hint"));
        RunTimer(1, 5);
        EXPECT_EQ(notifier_->OnClicked(), 1) << c.link;
        EXPECT_EQ(AlphaOf(popup_.window), 0);
        EXPECT_TRUE(timers_.running.empty());
        EXPECT_EQ(owner_.links.size(), c.opened ? 1u : 0u) << c.link;
        EXPECT_EQ(owner_.checks, c.opened ? std::vector<HWND>() : std::vector<HWND>{target.Handle()}) << c.link;

        notifier_->OnMouseOver();  // clicked: deaf to the mouse until the next show
        notifier_->OnMouseOut();
        EXPECT_EQ(AlphaOf(popup_.window), 0);
        EXPECT_TRUE(timers_.running.empty());
    }
}

TEST_F(TaskbarNotifierTest, ClickAfterTheTargetClosedStartsNothing) {
    LogObserver observer(GetCurrentProcessId());
    WindowBase target;
    WindowBase::RegisterWindowClass(L"PLNotifierTarget");
    ASSERT_TRUE(target.Create(L"PLNotifierTarget", L"target", WS_OVERLAPPEDWINDOW));
    notifier_->SetTarget(target.Handle());
    ASSERT_TRUE(notifier_->Show(nullptr, L"Hint"));
    target.Destroy();
    EXPECT_EQ(notifier_->OnClicked(), 0);
    EXPECT_TRUE(owner_.checks.empty());
    EXPECT_TRUE(observer.WaitForMessage(L"Notifier clicked while target window already closed", 5000));
}

TEST_F(TaskbarNotifierTest, MissingPageIsReportedAtEveryHint) {
    MakePageFolder("");
    EXPECT_FALSE(notifier_->Show(nullptr, L"Hint"));
    EXPECT_FALSE(notifier_->Show(nullptr, L"Hint"));
    EXPECT_EQ(owner_.missingPage, 2);
    EXPECT_EQ(popup_.shows, 0);
    EXPECT_TRUE(timers_.running.empty());
}

TEST_F(TaskbarNotifierTest, CloseStopsTheTimersAndShutsThePopupDown) {
    ASSERT_TRUE(notifier_->Show(nullptr, L"Hint"));
    HWND own = notifier_->Handle();
    notifier_->Close();
    EXPECT_TRUE(timers_.running.empty());
    EXPECT_TRUE(popup_.shutdown);
    EXPECT_FALSE(IsWindow(popup_.window));
    EXPECT_FALSE(IsWindow(own));
}

TEST(TaskbarNotifierTimers, SystemTimersRunAWholeShow) {
    PopupRecord popup;
    RecordingOwner owner;
    const std::wstring folder = MakePageFolder("<html><head></head><body>$msgdiv$</body></html>");
    TaskbarNotifier notifier([&] { return std::make_unique<StandInPopup>(popup); }, owner);
    notifier.SetHtmlFolder(folder);
    notifier.SetTiming(30, 30, 30);
    ASSERT_TRUE(notifier.Show(nullptr, L"Hint"));
    bool sawShown = false;
    const DWORD start = GetTickCount();
    while (notifier.Fade().Phase() != NotifierPhase::Hidden && GetTickCount() - start < 10000) {
        sawShown = sawShown || notifier.Fade().Phase() == NotifierPhase::Shown;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_EQ(notifier.Fade().Phase(), NotifierPhase::Hidden);
    EXPECT_TRUE(sawShown);
    EXPECT_EQ(AlphaOf(popup.window), 0);
}

}  // namespace
}  // namespace pl
