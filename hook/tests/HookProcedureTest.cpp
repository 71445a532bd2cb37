// The hook procedure called directly in this process, for what no application can bring about under
// Wine: a key that reaches the hook on a thread without a focus window (the system calls a global hook on
// the installing thread for keys of processes of the other bitness), the pass-through while a step of
// ours serves the thread's messages, and the message pump inside the hook.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/wire/WireProtocol.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "hook/tests/HookTestSupport.h"
#include "testing/logobserver/LogObserver.h"

namespace hooktest {
namespace {

using namespace pl::wire;

const LPARAM kKeyDown = 1;
const LPARAM kKeyRepeat = 1 | (1 << 30);
const LPARAM kKeyUp = static_cast<LPARAM>(1u | (1u << 30) | (1u << 31));

LRESULT Key(UINT key, LPARAM data) { return pl::HotKeyHookProc(HC_ACTION, key, data); }

class HookProcedureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(observer_.IsRunning()); }
    bool Logged(const std::wstring& prefix) {
        return observer_.WaitFor(
            [&](const ObservedLogRecord& r) { return r.message.compare(0, prefix.size(), prefix) == 0; }, 0);
    }
    LogObserver observer_{GetCurrentProcessId()};
    StandInManager manager_;
};

TEST_F(HookProcedureTest, AKeyForAWindowOfA64BitProcessAsksForThe64BitHookOncePerPress) {
    Target target(L"hp-64", L"edit", pltest::Win64BinFolder() + L"pl_hook_target.exe");
    ASSERT_TRUE(target.Ready()) << "the 64-bit target is built in the win64 tree";
    ASSERT_TRUE(target.BringToFront());
    ASSERT_EQ(nullptr, GetFocus()) << "this thread must have no focus window";
    for (LPARAM data : {kKeyDown, kKeyRepeat, kKeyRepeat, kKeyUp}) EXPECT_EQ(0, Key('A', data));
    for (LPARAM data : {kKeyDown, kKeyUp}) EXPECT_EQ(0, Key('B', data));
    pltest::PumpUntil([] { return true; }, 0);
    EXPECT_EQ(2, manager_.Count(manager::WM_PL_SWITCH_HOOK_BITNESS));
    const ManagerMail* ask = manager_.Last(manager::WM_PL_SWITCH_HOOK_BITNESS);
    ASSERT_NE(nullptr, ask);
    EXPECT_EQ(1u, ask->wParam);
    EXPECT_EQ(1, ask->lParam);
    EXPECT_TRUE(Logged(L"Key 65 pressed on a 64 bits window"));
}

TEST_F(HookProcedureTest, AKeyWithoutAFocusWindowAnywhereIsOnlyLogged) {
    Target target(L"hp-32", L"edit");
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(target.BringToFront());
    EXPECT_EQ(0, Key('A', kKeyDown));
    EXPECT_EQ(0, Key(VK_CONTROL, kKeyDown));
    pltest::PumpUntil([] { return true; }, 0);
    EXPECT_EQ(0, manager_.Count(manager::WM_PL_SWITCH_HOOK_BITNESS));
    EXPECT_TRUE(Logged(L"Failed to retrieve the focused window (pressed 65, is released = 0)!"));
    EXPECT_FALSE(Logged(L"Failed to retrieve the focused window (pressed 17"));
}

// A focused edit control of this thread in front.
class FocusedWindow {
public:
    FocusedWindow() {
        window_ = CreateWindowExW(0, L"STATIC", L"hook procedure test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 5, 5, 200, 30, window_, nullptr, nullptr,
                                nullptr);
        SetForegroundWindow(window_);
        SetFocus(edit_);
    }
    ~FocusedWindow() { DestroyWindow(window_); }
    bool Focused() const {
        return pltest::PumpUntil([&] { return GetForegroundWindow() == window_ && GetFocus() == edit_; }, 10000);
    }

private:
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(HookProcedureTest, WhileOurStepServesTheThreadsMessagesTheTriggerKeyPassesUntouched) {
    FocusedWindow focused;
    ASSERT_TRUE(focused.Focused());
    {
        pl::HookWorkScope busy;
        EXPECT_EQ(0, Key(PL_TRIGGER_KEY, kKeyDown));
        EXPECT_EQ(0, Key(PL_TRIGGER_KEY, kKeyUp));
    }
    EXPECT_EQ(0, manager_.Queries());
    // Outside the scope the key-down is the hook's, and the key-up asks the manager.
    EXPECT_EQ(1, Key(PL_TRIGGER_KEY, kKeyDown));
    manager_.Answer(manager::kHotkeyNothing);
    EXPECT_EQ(0, Key(PL_TRIGGER_KEY, kKeyUp));
    EXPECT_EQ(1, manager_.Queries());
}

TEST_F(HookProcedureTest, TheHooksMessagePumpPutsAQuitBackForTheApplicationsLoop) {
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    PostMessageW(window, WM_APP, 0, 0);
    PostQuitMessage(7);
    pl::DispatchWaitingMessages();
    MSG message = {};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), message.message);
    EXPECT_EQ(7u, message.wParam);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "the message before the quit was dispatched";
    DestroyWindow(window);
}

TEST_F(HookProcedureTest, TheSystemsOwnWindowsAreKnownByTheClassOfTheirRoot) {
    const struct {
        const wchar_t* rootClass;
        bool product;
    } cases[] = {{L"Penlark class", true}, {L"Penlark Tolvane class", true}, {L"Penlark classes", false}};
    for (const auto& c : cases) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = c.rootClass;
        RegisterClassW(&windowClass);
        const HWND root = CreateWindowExW(0, c.rootClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        const HWND child = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 5, 5, root, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.product, pl::IsProductWindow(child)) << Narrow(c.rootClass);
        EXPECT_EQ(c.product, pl::IsProductWindow(root)) << Narrow(c.rootClass);
        DestroyWindow(root);
    }
}

}  // namespace
}  // namespace hooktest
