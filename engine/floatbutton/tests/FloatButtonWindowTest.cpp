// The floating button window on a fake browser (Wine shows no pages): a real target window that takes
// the focus, moves and resizes, a callback window that records the button's reports and hands back a
// remembered offset, and a stand-in manager window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/ComPtr.h"
#include "common/framework/Window.h"
#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "engine/EngineHost.h"
#include "engine/floatbutton/EngineFloatButton.h"
#include "common/floatbutton/tests/FloatButtonTestPage.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "testing/logobserver/LogObserver.h"

namespace pl {
namespace {

namespace fb = wire::floatingbutton;
namespace focus = wire::focuswindow;

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// Dispatches a message already posted to the window, and only that one: the button closes at any
// deactivation of the test's program (another process's window may take the foreground at any time),
// so the tests do not serve more of the queue than what they look at.
bool DispatchPosted(HWND window, UINT message) {
    MSG posted;
    if (!PeekMessageW(&posted, window, message, message, PM_REMOVE)) return false;
    DispatchMessageW(&posted);
    return true;
}

bool IsPosted(HWND window, UINT message) {
    MSG posted;
    return PeekMessageW(&posted, window, message, message, PM_NOREMOVE) != FALSE;
}

void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

struct Report {
    UINT message;
    WPARAM wParam;
    RECT rect;        // 1146's relative target rectangle
    int32_t offset[2];  // 1146's drag offset
};

// The window that asks for the button: records 1146 to 1150 and answers 1147 with a remembered offset.
class CallbackWindow : public WindowBase {
public:
    std::vector<Report> reports;
    bool remember = false;
    int32_t remembered[2] = {0, 0};
    RECT asked = {};

    CallbackWindow() {
        RegisterWindowClass(L"PLFloatButtonCallback");
        Create(L"PLFloatButtonCallback", L"", WS_POPUP);
    }
    size_t Count(UINT message) const {
        size_t n = 0;
        for (const Report& r : reports) n += r.message == message;
        return n;
    }
    int IndexOf(UINT message) const {
        for (size_t i = 0; i < reports.size(); ++i) {
            if (reports[i].message == message) return static_cast<int>(i);
        }
        return -1;
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message < focus::WM_PL_FB_STORE_OFFSET || message > focus::WM_PL_FB_CLICKED) {
            return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
        Report report = {message, wParam, {}, {0, 0}};
        if (message == focus::WM_PL_FB_STORE_OFFSET) {
            report.rect = *reinterpret_cast<RECT*>(wParam);
            report.offset[0] = reinterpret_cast<int32_t*>(lParam)[0];
            report.offset[1] = reinterpret_cast<int32_t*>(lParam)[1];
        }
        if (message == focus::WM_PL_FB_QUERY_OFFSET) {
            asked = *reinterpret_cast<RECT*>(lParam);
            if (remember) {
                reinterpret_cast<int32_t*>(wParam)[0] = remembered[0];
                reinterpret_cast<int32_t*>(wParam)[1] = remembered[1];
            }
            result = remember ? 1 : 0;
        } else {
            result = 0;
        }
        reports.push_back(report);
        return true;
    }
};

// The manager window: keeps what reaches it.
class ManagerWindow : public WindowBase {
public:
    std::vector<std::pair<UINT, WPARAM>> messages;
    ManagerWindow() {
        RegisterWindowClass(L"PLFloatButtonManager");
        Create(L"PLFloatButtonManager", L"", WS_POPUP);
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message >= WM_USER) messages.push_back({message, wParam});
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

class RecordingHost : public EngineHost {
public:
    HWND manager = nullptr;
    std::vector<std::wstring> statistics;
    void AddStatistic(const std::wstring& eventText) override { statistics.push_back(eventText); }
    HWND FindResidentWindow() override { return manager; }
};

// A top-level window the user types in.
class TargetWindow : public WindowBase {
public:
    explicit TargetWindow(const RECT& rect) {
        RegisterWindowClass(L"PLFloatButtonTarget");
        Create(L"PLFloatButtonTarget", L"target", WS_POPUP | WS_VISIBLE, 0, nullptr, &rect);
    }
};


RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class FloatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateRegistryKey(HKEY_CURRENT_USER, kProductKey));
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"FBEnterTransparency");
        DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"FBLeaveTransparency");
        host_.manager = manager_.Handle();
        SetEngineHost(&host_);
        folder_ = pltest::WriteFloatButtonTestPage(L"pl_floatbutton_");
        target_ = std::make_unique<TargetWindow>(RECT{100, 200, 500, 260});
        SetForegroundWindow(target_->Handle());
        SetFocus(target_->Handle());
        button_ = MakeButton();
    }
    void TearDown() override {
        button_.Reset();
        target_.reset();
        PumpPending();
        SetEngineHost(nullptr);
    }

    ComPtr<FloatButtonHtmlWindow> MakeButton() {
        FloatButtonHtmlWindow* raw = nullptr;
        EXPECT_EQ(S_OK, CreateEngineFloatButton(&raw));
        ComPtr<FloatButtonHtmlWindow> button = ComPtr<FloatButtonHtmlWindow>::Adopt(raw);
        button->SetPageFolder(folder_);
        button->SetKeyPresser([this](BYTE key) { keys_.push_back(key); });
        return button;
    }

    // Shows the button for the focused window and lets its page load; the button window.
    HWND ShowAndLoad() {
        __int64 created = 0;
        EXPECT_EQ(S_OK, button_->ShowFloatingButton(reinterpret_cast<__int64>(callback_.Handle()), &created));
        HWND window = reinterpret_cast<HWND>(created);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_TRUE(browsers_.Last().Complete());  // the blank document, into which the page is written
        EXPECT_TRUE(browsers_.Last().Complete());  // the page
        return window;
    }

    pltest::FakeBrowserInstaller browsers_;
    ManagerWindow manager_;
    CallbackWindow callback_;
    RecordingHost host_;
    std::wstring folder_;
    std::unique_ptr<TargetWindow> target_;
    ComPtr<FloatButtonHtmlWindow> button_;
    std::vector<BYTE> keys_;
};

TEST_F(FloatButtonTest, ShownOffScreenThenPlacedOverTheControlsCorner) {
    __int64 created = 0;
    ASSERT_EQ(S_OK, button_->ShowFloatingButton(reinterpret_cast<__int64>(callback_.Handle()), &created));
    const HWND window = reinterpret_cast<HWND>(created);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(button_->Target(), target_->Handle());
    EXPECT_FALSE(IsWindowVisible(window));  // the page has not loaded
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(255, 255, 0));
    EXPECT_EQ(alpha, 216);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
    EXPECT_TRUE(manager_.messages.empty());

    // A second show while the button exists does nothing.
    __int64 again = 77;
    EXPECT_EQ(S_OK, button_->ShowFloatingButton(reinterpret_cast<__int64>(callback_.Handle()), &again));
    EXPECT_EQ(again, 77);

    ASSERT_TRUE(browsers_.Last().Complete());  // the blank document
    EXPECT_FALSE(IsWindowVisible(window));
    ASSERT_TRUE(browsers_.Last().Complete());  // the page
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(SameRect(WindowRect(window), {423, 165, 485, 204})) << Describe(WindowRect(window));
    EXPECT_EQ(GetForegroundWindow(), target_->Handle());  // never activated
    EXPECT_TRUE(SameRect(callback_.asked, {0, 0, 400, 60})) << Describe(callback_.asked);
    ASSERT_TRUE(DispatchPosted(manager_.Handle(), wire::manager::WM_PL_FB_CREATED));
    EXPECT_EQ(manager_.messages[0].first, wire::manager::WM_PL_FB_CREATED);
    EXPECT_EQ(reinterpret_cast<HWND>(manager_.messages[0].second), window);

    // The tooltip: owned by the button, one tool with the product's sentence.
    const HWND tip = button_->Tooltip();
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_EQ(GetWindow(tip, GW_OWNER), window);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[200] = {};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 200, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, kFloatButtonTooltip);
}

TEST_F(FloatButtonTest, PageSizeAndDefaultSize) {
    const HWND window = ShowAndLoad();
    struct Case {
        LPARAM size;
        RECT rect;
    };
    const Case cases[] = {
        {MAKELPARAM(80, 40), {405, 165, 485, 205}},
        {MAKELPARAM(0, 0), {423, 165, 485, 204}},   // 0 by 0: 62 by 39
        {MAKELPARAM(90, 0), {423, 165, 485, 204}},
    };
    for (const Case& c : cases) {
        SendMessageW(window, fb::WM_PL_FB_SET_SIZE, 0, c.size);
        EXPECT_TRUE(SameRect(WindowRect(window), c.rect)) << Describe(WindowRect(window));
    }
}

TEST_F(FloatButtonTest, PageReachesTheButtonThroughItsExternal) {
    LogObserver observer(GetCurrentProcessId());
    const HWND window = ShowAndLoad();
    IDispatch* external = browsers_.Last().External();
    ASSERT_NE(external, nullptr);

    auto idOf = [&](const wchar_t* name, DISPID& id) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        return external->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    };
    DISPID id = 0;
    ASSERT_EQ(S_OK, idOf(L"setsize", id));
    VARIANT args[2];
    V_VT(&args[0]) = VT_I4;
    V_I4(&args[0]) = 40;  // height (last first)
    V_VT(&args[1]) = VT_R8;
    V_R8(&args[1]) = 80;  // width, as a script's number may come
    DISPPARAMS params = {args, nullptr, 2, 0};
    EXPECT_EQ(S_OK, external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    DISPPARAMS one = {args, nullptr, 1, 0};
    EXPECT_EQ(E_INVALIDARG, external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr));
    ASSERT_TRUE(DispatchPosted(window, fb::WM_PL_FB_SET_SIZE));
    EXPECT_TRUE(SameRect(WindowRect(window), {405, 165, 485, 205})) << Describe(WindowRect(window));

    ASSERT_EQ(S_OK, idOf(L"NOTIFYMOUSEOVER", id));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK, external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    ASSERT_TRUE(DispatchPosted(window, fb::WM_PL_FB_MOUSE_OVER));
    EXPECT_TRUE(button_->Hovering());

    EXPECT_EQ(DISP_E_UNKNOWNNAME, idOf(L"Unknown", id));
    EXPECT_EQ(id, DISPID_UNKNOWN);
    EXPECT_TRUE(observer.WaitForMessage(L"GetIDsOfNames: Property 'Unknown' doesn't exist!", 5000));
}

TEST_F(FloatButtonTest, FollowsTheTargetThatMovesOrResizes) {
    const HWND window = ShowAndLoad();
    // A resize: WM_SIZE on the target's thread.
    MoveWindow(target_->Handle(), 150, 300, 300, 80, TRUE);
    EXPECT_TRUE(SameRect(WindowRect(window), {373, 265, 435, 304})) << Describe(WindowRect(window));

    // A move as the user drags: the window moves and its thread gets WM_MOVING.
    SetWindowPos(target_->Handle(), nullptr, 170, 320, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT moving = WindowRect(target_->Handle());
    SendMessageW(target_->Handle(), WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&moving));
    EXPECT_TRUE(SameRect(WindowRect(window), {393, 285, 455, 324})) << Describe(WindowRect(window));

    // 1144, as the hook on another thread posts it: followed while the target is a window.
    EXPECT_EQ(1, SendMessageW(window, fb::WM_PL_FB_FOLLOW_TARGET, WM_SIZE, 0));
    target_.reset();
    EXPECT_EQ(0, SendMessageW(window, fb::WM_PL_FB_FOLLOW_TARGET, WM_SIZE, 0));
}

// A top-level window on a thread of its own, which serves its messages until WM_QUIT.
struct Frame {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    DWORD thread = 0;

    static DWORD WINAPI Run(void* context) {
        auto* frame = static_cast<Frame*>(context);
        WindowBase top;
        WindowBase::RegisterWindowClass(L"PLFloatButtonFrame");
        const RECT rect = {100, 200, 500, 300};
        top.Create(L"PLFloatButtonFrame", L"frame", WS_POPUP | WS_VISIBLE, 0, nullptr, &rect);
        frame->window = top.Handle();
        SetEvent(frame->ready);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        return 0;
    }
};

// A frame on its own thread with a control of the test's thread inside it (400 by 60 at its top-left).
class ForeignFrame {
public:
    ForeignFrame() {
        thread_ = CreateThread(nullptr, 0, &Frame::Run, &frame_, 0, &frame_.thread);
        if (WaitForSingleObject(frame_.ready, 5000) != WAIT_OBJECT_0) return;
        const RECT inside = {0, 0, 400, 60};
        // The frame's own activation runs on its thread: let it settle before the control takes the focus.
        SendMessageTimeoutW(frame_.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        control_.Create(L"PLFloatButtonTarget", L"", WS_CHILD | WS_VISIBLE, 0, frame_.window, &inside);
    }
    ~ForeignFrame() {
        control_.Destroy();
        PostThreadMessageW(frame_.thread, WM_QUIT, 0, 0);
        // The frame's end changes the activation, which it sends to this thread: serve it while waiting.
        EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }));
        CloseHandle(thread_);
        CloseHandle(frame_.ready);
    }
    bool Ready() const { return control_.Handle() != nullptr; }
    HWND Window() const { return frame_.window; }
    HWND Control() const { return control_.Handle(); }

private:
    Frame frame_;
    HANDLE thread_ = nullptr;
    WindowBase control_;
};

// The control's top window belongs to another thread (a child window of ours inside it): that
// thread's window procedures are watched too, and it only posts to the button, which follows.
TEST_F(FloatButtonTest, FollowsAControlWhoseTopWindowIsOfAnotherThread) {
    ForeignFrame frame;
    ASSERT_TRUE(frame.Ready());
    {
        ASSERT_TRUE(PumpUntil([&] {
            SendMessageTimeoutW(frame.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
            SetFocus(frame.Control());
            return GetFocus() == frame.Control();
        }));
        const HWND window = ShowAndLoad();
        EXPECT_TRUE(SameRect(WindowRect(window), {423, 165, 485, 204})) << Describe(WindowRect(window));

        // A second button of the process for the same control finds the other thread's hook taken;
        // closing it leaves the first button's hook in place.
        ComPtr<FloatButtonHtmlWindow> second = MakeButton();
        __int64 created = 0;
        ASSERT_EQ(S_OK, second->ShowFloatingButton(reinterpret_cast<__int64>(callback_.Handle()), &created));
        ASSERT_TRUE(browsers_.Last().Complete());
        ASSERT_TRUE(browsers_.Last().Complete());
        EXPECT_EQ(S_OK, second->CloseFloatingButton());
        ASSERT_TRUE(IsWindow(window));

        // The frame resizes on its own thread; the control moves with it.
        SendMessageTimeoutW(frame.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        // SetWindowPos returns when the frame's thread has served it: its hook has posted 1144 by then.
        SetWindowPos(frame.Window(), nullptr, 150, 300, 300, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(SameRect(WindowRect(window), {423, 165, 485, 204})) << Describe(WindowRect(window));
        ASSERT_TRUE(DispatchPosted(window, fb::WM_PL_FB_FOLLOW_TARGET));
        EXPECT_TRUE(SameRect(WindowRect(window), {473, 265, 535, 304})) << Describe(WindowRect(window));
        EXPECT_EQ(S_OK, button_->CloseFloatingButton());
    }
}

// The control's top window keeps moving on its own thread while the button is shown and torn down
// again and again: the hook on that thread posts its notices only while the button is there, and every
// teardown takes the hook with it, whatever the other thread was doing at that moment.
TEST_F(FloatButtonTest, TeardownRacingNoticesOfAnotherThread) {
    ForeignFrame frame;
    ASSERT_TRUE(frame.Ready());
    {

        // A third thread moves the frame without pause; each move is served on the frame's thread.
        struct Mover {
            HWND frame;
            volatile LONG stop;
            static DWORD WINAPI Run(void* context) {
                auto* mover = static_cast<Mover*>(context);
                for (int i = 0; !mover->stop; ++i) {
                    SetWindowPos(mover->frame, nullptr, 100 + (i % 2) * 10, 200, 400 + (i % 3), 100,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                }
                return 0;
            }
        } mover = {frame.Window(), 0};
        HANDLE moving = CreateThread(nullptr, 0, &Mover::Run, &mover, 0, nullptr);
        int followed = 0;
        for (int round = 0; round < 25; ++round) {
            ASSERT_TRUE(PumpUntil([&] {
                SetFocus(frame.Control());
                return GetFocus() == frame.Control();
            }));
            const HWND window = ShowAndLoad();
            ASSERT_TRUE(button_->WatchesAnotherThread()) << round;
            // Some notices arrive while the button is there...
            if (PumpUntil([&] { return IsPosted(window, fb::WM_PL_FB_FOLLOW_TARGET); }, 2000)) ++followed;
            DispatchPosted(window, fb::WM_PL_FB_FOLLOW_TARGET);
            // ...and the teardown comes while more are on their way.
            EXPECT_EQ(S_OK, button_->CloseFloatingButton());
            EXPECT_FALSE(IsWindow(window));
            EXPECT_FALSE(button_->WatchesAnotherThread()) << round;
            PumpPending();
        }
        InterlockedExchange(&mover.stop, 1);
        EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(moving, 0) == WAIT_OBJECT_0; }));
        CloseHandle(moving);
        EXPECT_GT(followed, 0) << "the other thread's hook never posted: the race was not run";
    }
}

TEST_F(FloatButtonTest, DraggedOffsetIsReportedAndHandedBackAtTheNextShow) {
    HWND window = ShowAndLoad();
    SendMessageW(window, fb::WM_PL_FB_MOUSE_OVER, 0, 0);
    COLORREF key;
    BYTE alpha = 0;
    DWORD flags;
    GetLayeredWindowAttributes(window, &key, &alpha, &flags);
    EXPECT_EQ(alpha, 242);
    SetWindowPos(window, nullptr, 393, 165, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);  // 30 to the left
    EXPECT_EQ(button_->DragOffset(), (FbPoint{-30, 0}));
    SendMessageW(window, fb::WM_PL_FB_MOUSE_OUT, 0, 0);
    GetLayeredWindowAttributes(window, &key, &alpha, &flags);
    EXPECT_EQ(alpha, 216);
    EXPECT_FALSE(button_->Hovering());

    // Moves while not hovering are the button's own: the offset stays.
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(button_->DragOffset(), (FbPoint{-30, 0}));

    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(PumpUntil([&] { return callback_.Count(focus::WM_PL_FB_CLOSED) == 1; }));
    const int store = callback_.IndexOf(focus::WM_PL_FB_STORE_OFFSET);
    ASSERT_GE(store, 0);
    EXPECT_LT(store, callback_.IndexOf(focus::WM_PL_FB_CLOSED));
    const Report& report = callback_.reports[store];
    EXPECT_EQ(report.offset[0], -30);
    EXPECT_EQ(report.offset[1], 0);
    EXPECT_TRUE(SameRect(report.rect, {0, 0, 400, 60})) << Describe(report.rect);

    // Shown again for the same field, the callback window gives the offset back.
    callback_.remember = true;
    callback_.remembered[0] = report.offset[0];
    callback_.remembered[1] = report.offset[1];
    SetFocus(target_->Handle());
    window = ShowAndLoad();
    EXPECT_TRUE(SameRect(WindowRect(window), {393, 165, 455, 204})) << Describe(WindowRect(window));
}

TEST_F(FloatButtonTest, ClosesWhenTheFocusMovesToAnotherWindowOfTheApplication) {
    TargetWindow other(RECT{600, 200, 700, 260});  // shown, it takes the focus: before the button
    SetForegroundWindow(target_->Handle());
    SetFocus(target_->Handle());
    const HWND window = ShowAndLoad();
    SetFocus(window);  // the button itself and the target keep it
    SetFocus(target_->Handle());
    EXPECT_FALSE(IsPosted(window, WM_CLOSE));
    SetFocus(other.Handle());
    ASSERT_TRUE(PumpUntil([&] { return callback_.Count(focus::WM_PL_FB_CLOSED) == 1; }));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FloatButtonTest, SwitchingOffReportsThePositionThenDisablesThenCloses) {
    const HWND window = ShowAndLoad();
    SendMessageW(window, fb::WM_PL_FB_DISABLE_SESSION, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return callback_.Count(focus::WM_PL_FB_CLOSED) == 1; }));
    const int store = callback_.IndexOf(focus::WM_PL_FB_STORE_OFFSET);
    const int disable = callback_.IndexOf(focus::WM_PL_FB_DISABLE_APP);
    const int closed = callback_.IndexOf(focus::WM_PL_FB_CLOSED);
    ASSERT_GE(store, 0);
    EXPECT_LT(store, disable);
    EXPECT_LT(disable, closed);
    EXPECT_EQ(reinterpret_cast<HWND>(callback_.reports[disable].wParam), target_->Handle());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FloatButtonTest, ClickGivesTheFocusBackAndPressesTheHotKey) {
    ASSERT_TRUE(StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"ShortCutID", 114));
    TargetWindow other(RECT{600, 200, 700, 260});
    SetForegroundWindow(target_->Handle());
    SetFocus(target_->Handle());
    const HWND window = ShowAndLoad();
    SetFocus(other.Handle());  // the page took the focus meanwhile
    SendMessageW(window, fb::WM_PL_FB_SIMULATE_KEY, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetFocus(), target_->Handle());
    EXPECT_EQ(keys_, std::vector<BYTE>{114});
    EXPECT_EQ(host_.statistics, std::vector<std::wstring>{L"FloatButtonClicked"});
    ASSERT_TRUE(PumpUntil([&] { return callback_.Count(focus::WM_PL_FB_CLICKED) == 1; }));
    EXPECT_EQ(callback_.Count(focus::WM_PL_FB_STORE_OFFSET), 1u);
    EXPECT_EQ(callback_.Count(focus::WM_PL_FB_CLOSED), 0u);
}

TEST_F(FloatButtonTest, ManagerMessagesFlashHelpAndClose) {
    const HWND window = ShowAndLoad();
    pltest::FakeBrowser& browser = browsers_.Last();
    browser.Record().answerEveryFunction = true;
    EXPECT_EQ(1, SendMessageW(window, fb::WM_PL_FB_FLASH_ERROR, 1, 1));
    ASSERT_FALSE(browser.Record().scriptCalls.empty());
    EXPECT_EQ(browser.Record().scriptCalls.back().name, L"FlashErrorImage");

    ASSERT_TRUE(DispatchPosted(manager_.Handle(), wire::manager::WM_PL_FB_CREATED));
    manager_.messages.clear();
    EXPECT_EQ(1, SendMessageW(window, fb::WM_PL_FB_SHOW_HELP, 0, 0));
    ASSERT_TRUE(DispatchPosted(manager_.Handle(), wire::manager::WM_PL_SHOW_FB_HOWTO));

    EXPECT_EQ(1, SendMessageW(window, wire::WM_PL_CLOSE_WINDOW, 0, 0));
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(PumpUntil([&] { return callback_.Count(focus::WM_PL_FB_CLOSED) == 1; }));

    // Closed from its owner: no 1148.
    SetFocus(target_->Handle());
    const HWND again = ShowAndLoad();
    EXPECT_EQ(S_OK, button_->CloseFloatingButton());
    EXPECT_FALSE(IsWindow(again));
    EXPECT_FALSE(IsPosted(callback_.Handle(), focus::WM_PL_FB_CLOSED));
}

TEST_F(FloatButtonTest, TransparencySettingsAreClamped) {
    struct Case {
        DWORD enter, leave;
        int enterAlpha, leaveAlpha;
    };
    const Case cases[] = {{95, 85, 242, 216}, {300, 0xFFFFFFFF, 255, 0}, {100, 50, 255, 127}};
    for (const Case& c : cases) {
        StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"FBEnterTransparency", c.enter);
        StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"FBLeaveTransparency", c.leave);
        ComPtr<FloatButtonHtmlWindow> button = MakeButton();
        EXPECT_EQ(button->EnterAlpha(), c.enterAlpha) << c.enter;
        EXPECT_EQ(button->LeaveAlpha(), c.leaveAlpha) << c.leave;
    }
    DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"FBEnterTransparency");
    DeleteRegistryValue(HKEY_CURRENT_USER, kProductKey, L"FBLeaveTransparency");
}

}  // namespace
}  // namespace pl
