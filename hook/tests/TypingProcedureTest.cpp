// The typing watch's floating-button test, through the hook procedure called directly in this process,
// with a recorder in place of the button (the button itself is the floating button's own work): the
// keys that show it, the size of the control, Ctrl, the switch, the process's own refusal and the
// black list the resident program writes. ctest runs every case in a process of its own, so the lists
// are read afresh in each.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/resident/ResidentFiles.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "hook/HookFeatures.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "hook/TypingWatch.h"
#include "hook/tests/HookTestSupport.h"
#include "testing/support/Pump.h"
#include "testing/support/RegistryValue.h"
#include "tray/FloatButtonBlackList.h"

namespace hooktest {
namespace {

using pltest::ScopedRegistryValue;

const LPARAM kKeyDown = 1;
const LPARAM kKeyUp = static_cast<LPARAM>(1u | (1u << 30) | (1u << 31));

int g_shown = 0;
void RecordShow() { ++g_shown; }

// Shows for one press (the test runs at the key-down and the key-up alike).
int ShownForPress(UINT key) {
    g_shown = 0;
    pl::HotKeyHookProc(HC_ACTION, key, kKeyDown);
    pl::HotKeyHookProc(HC_ACTION, key, kKeyUp);
    return g_shown;
}

// A top-level window of this thread in front, its edit control of a given client size focused (and so
// with its blinking caret).
class TypingWindow {
public:
    TypingWindow(int width, int height, const wchar_t* controlClass = L"EDIT") {
        window_ = CreateWindowExW(0, L"STATIC", L"typing test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, width + 60,
                                  height + 80, nullptr, nullptr, nullptr, nullptr);
        control_ = CreateWindowExW(0, controlClass, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 5, 5, width, height,
                                   window_, nullptr, nullptr, nullptr);
        SetForegroundWindow(window_);
        SetFocus(control_);
    }
    ~TypingWindow() { DestroyWindow(window_); }
    bool Focused() const {
        return pltest::PumpUntil([&] { return GetForegroundWindow() == window_ && GetFocus() == control_; }, 10000);
    }
    HWND Control() const { return control_; }

private:
    HWND window_ = nullptr;
    HWND control_ = nullptr;
};

// Ctrl held for this thread, as the keyboard state says.
class CtrlHeld {
public:
    CtrlHeld() {
        GetKeyboardState(saved_);
        BYTE state[256];
        memcpy(state, saved_, sizeof state);
        state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        SetKeyboardState(state);
    }
    ~CtrlHeld() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

class TypingProcedureTest : public ::testing::Test {
protected:
    void SetUp() override { pl::SetFloatButtonShower(&RecordShow); }
    void TearDown() override { pl::SetFloatButtonShower(nullptr); }

    ScopedRegistryValue button_{HKEY_CURRENT_USER, pl::kProductKey, L"ShowFloatingButton", DWORD(1)};
    ScopedRegistryValue autoCheck_{HKEY_CURRENT_USER, pl::kProductKey, L"PLAutoCheck"};
    StandInManager manager_;
};

TEST_F(TypingProcedureTest, TheButtonComesForTypingKeysInALargeEnoughControlWithABlinkingCaret) {
    struct Case {
        int width, height;
        UINT key;
        int shown;
    };
    const Case cases[] = {
        {200, 200, 'A', 2},       {200, 200, '7', 2},       {200, 200, VK_SPACE, 2},
        {300, 300, VK_LEFT, 2},   {300, 300, VK_UP, 2},     {300, 300, VK_DOWN, 2},
        {300, 300, VK_RIGHT, 0},  {300, 300, VK_RETURN, 0}, {300, 300, VK_OEM_PERIOD, 0},
        {300, 300, VK_BACK, 0},   {199, 300, 'A', 0},       {300, 199, 'A', 0},
        {199, 199, VK_LEFT, 0},
    };
    for (const Case& c : cases) {
        TypingWindow window(c.width, c.height);
        ASSERT_TRUE(window.Focused());
        EXPECT_EQ(c.shown, ShownForPress(c.key)) << c.width << "x" << c.height << " key " << c.key;
    }
}

TEST_F(TypingProcedureTest, CtrlTheSwitchAndTheProcessesOwnRefusalKeepTheButtonAway) {
    TypingWindow window(300, 300);
    ASSERT_TRUE(window.Focused());
    ASSERT_EQ(2, ShownForPress('A'));
    {
        CtrlHeld ctrl;
        EXPECT_EQ(0, ShownForPress('A'));
        EXPECT_FALSE(pl::FloatingButtonAllowedForTrigger());
    }
    {
        ScopedRegistryValue off(HKEY_CURRENT_USER, pl::kProductKey, L"ShowFloatingButton", DWORD(0));
        EXPECT_EQ(0, ShownForPress('A'));
        EXPECT_FALSE(pl::FloatingButtonAllowedForTrigger());
    }
    EXPECT_TRUE(pl::FloatingButtonAllowedForTrigger());
    pl::HookProcess().fbAllowedHere = false;
    EXPECT_EQ(0, ShownForPress('A'));
    EXPECT_FALSE(pl::FloatingButtonAllowedForTrigger());
    pl::HookProcess().fbAllowedHere = true;
    EXPECT_EQ(2, ShownForPress('A'));
}

// The trigger key of a floating-button request skips the key test, and keeps the size test.
TEST_F(TypingProcedureTest, TheTriggersTestKeepsTheSizeAndTheCaret) {
    {
        TypingWindow small(300, 199);
        ASSERT_TRUE(small.Focused());
        pl::HotKeyHookProc(HC_ACTION, 'A', kKeyDown);  // the hook records the focus at every key
        EXPECT_FALSE(pl::FloatingButtonAllowedForTrigger());
    }
    {
        TypingWindow large(300, 300);
        ASSERT_TRUE(large.Focused());
        pl::HotKeyHookProc(HC_ACTION, 'A', kKeyDown);
        EXPECT_TRUE(pl::FloatingButtonAllowedForTrigger());
    }
    {
        // A focused control without a caret: no place where the user types.
        TypingWindow noCaret(300, 300, L"BUTTON");
        ASSERT_TRUE(noCaret.Focused());
        EXPECT_EQ(0, ShownForPress('A'));
    }
}

// The resident program adds this program to the button's black list when the user says no to it; the
// hook library reads that list once, at the first key that needs it, and keeps its verdict.
TEST_F(TypingProcedureTest, TheBlackListTheResidentProgramWritesKeepsTheButtonAwayForTheProcess) {
    const std::wstring path = pl::GetFloatButtonBlackAppsPath();
    ASSERT_FALSE(path.empty());
    // The user's own list is set aside for the test.
    const std::wstring aside = path + L".aside";
    const bool hadList = MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    pl::EnsureHookStarted();
    std::wstring exe = pl::HookProcess().exeLower;
    for (wchar_t& c : exe) c = static_cast<wchar_t>(towupper(c));  // the list is matched lower-cased
    ASSERT_TRUE(pl::AppendFloatButtonBlackApp(std::u16string(exe.begin(), exe.end())));
    TypingWindow window(300, 300);
    ASSERT_TRUE(window.Focused());
    EXPECT_EQ(0, ShownForPress('A'));
    EXPECT_FALSE(pl::IsFloatButtonAppAllowed());
    DeleteFileW(path.c_str());
    EXPECT_EQ(0, ShownForPress('A')) << "the verdict holds until the process ends";
    EXPECT_EQ(pl::GetUserDataFolder(), pl::HookUserDataFolder());
    if (hadList) MoveFileExW(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace
}  // namespace hooktest
