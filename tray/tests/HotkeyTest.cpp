// The hot key with real key input in the virtual desktop: PLEnrichment.exe registers it, a target window
// in another process (32-bit or 64-bit) holds the foreground and plays the hook library's part: it gets
// the injected trigger key and asks the manager once what the key means. These tests type, so they run
// alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/wire/WireProtocol.h"
#include "testing/dialogwatcher/DialogWatcher.h"
#include "tray/tests/ResidentProgram.h"

namespace {

using namespace traytest;
using namespace pl::wire;

void PressHotkey() {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F2;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// A target window of its own process, in the foreground.
class Target {
public:
    Target(const std::wstring& title, const wchar_t* mode, bool is64 = false) : title_(title) {
        const std::wstring program = (is64 ? pltest::Win64BinFolder() : pltest::TestBinFolder()) +
                                     L"pl_target_window.exe";
        if (!process_.Start(program, L"\"" + title + L"\" " + mode)) return;
        window_ = pltest::WaitForProcessWindow(process_.Id(), L"PLTargetWindow", title.c_str(), 30000);
    }
    HWND Window() const { return window_; }
    DWORD ProcessId() const { return process_.Id(); }
    pltest::ChildProcess& Process() { return process_; }
    // In front, with its keyboard focus in place (the hot key goes to the focus window).
    bool BringToFront() {
        SetForegroundWindow(window_);
        return pltest::PumpUntil(
            [&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                return GetForegroundWindow() == window_ &&
                       GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) && info.hwndFocus;
            },
            10000);
    }
    std::wstring Record(const std::wstring& what) const { return L"[target " + title_ + L"] " + what; }

private:
    std::wstring title_;
    pltest::ChildProcess process_;
    HWND window_ = nullptr;
};

class HotkeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        ASSERT_TRUE(program_.StartAndWaitUntilReady());
        manager_ = program_.ManagerWindow();
        ASSERT_NE(nullptr, manager_);
    }
    void TearDown() override {
        EXPECT_EQ(1, program_.CloseAndWait());
        EXPECT_TRUE(pltest::PumpUntil([&] { return pltest::ProcessesInFolder(program_.Path()).empty(); }, 10000));
    }

    std::vector<std::wstring> All() const { return MessagesOf(observer_, 0); }
    std::vector<std::wstring> Program() const { return MessagesOf(observer_, program_.ProcessId()); }
    bool WaitFor(const std::wstring& prefix, DWORD timeoutMs = 10000) {
        return pltest::PumpUntil([&] { return IndexOf(All(), prefix) >= 0; }, timeoutMs);
    }
    bool WaitForCount(const std::wstring& prefix, int count, DWORD timeoutMs = 10000) {
        return pltest::PumpUntil([&] { return CountOf(All(), prefix) >= count; }, timeoutMs);
    }
    // The press while target is in front, and its trigger key with the kind the manager gives once.
    void ExpectTriggerWithOneAnswer(Target& target, int expectedCount = 1) {
        ASSERT_TRUE(target.BringToFront());
        PressHotkey();
        ASSERT_TRUE(WaitForCount(target.Record(L"answers"), expectedCount)) << Narrow(target.Record(L"answers"));
        EXPECT_EQ(expectedCount, CountOf(All(), target.Record(L"trigger down scan 158")));
        EXPECT_EQ(expectedCount, CountOf(All(), target.Record(L"answers 1 0")));
    }

    ProductKeyScope key_;
    LogObserver observer_{0};
    ResidentProgram program_{L"hotkey"};
    HWND manager_ = nullptr;
};

TEST_F(HotkeyTest, TheTriggerKeyReachesTheForegroundApplicationWhichLearnsTheKindOnce) {
    Target target(L"hk32", L"answer");
    ASSERT_NE(nullptr, target.Window());
    ExpectTriggerWithOneAnswer(target);
    EXPECT_TRUE(WaitFor(target.Record(L"trigger up scan 158")));
    EXPECT_GE(IndexOf(Program(), L"PL received on foreground window"), 0);
    EXPECT_NE(std::wstring::npos, Program()[IndexOf(Program(), L"PL received on foreground window")].find(
                                      L"isSameThread = 0, isSameProcess = 0"));
    // A 32-bit target keeps the 32-bit hook: no switch.
    EXPECT_EQ(-1, IndexOf(All(), L"[hook double] UnInstallHook"));
}

TEST_F(HotkeyTest, WhileAnEditorIsOpenThePressIsRefusedWithOneBoxAtATime) {
    Target target(L"hkbox", L"answer");
    ASSERT_NE(nullptr, target.Window());
    ExpectTriggerWithOneAnswer(target);
    // The editor reports that it is open: the guard stops, the request stays pending.
    SendMessageW(manager_, engine::WM_PL_EDITOR_STARTED, 0, 0);
    ASSERT_TRUE(target.BringToFront());
    PressHotkey();
    const HWND box = pltest::FindDialogByCaption(L"Penlark", 10000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Penlark editor is already open. Please close the editor and try again.", pltest::ReadDialogText(box));
    // Presses while the box is up are only logged.
    SetForegroundWindow(target.Window());
    PressHotkey();
    ASSERT_TRUE(WaitForCount(L"PL hotkey clicked while PL editor is still open!!!", 2));
    int boxes = 0;
    for (HWND window = FindWindowW(L"#32770", L"Penlark"); window;
         window = FindWindowExW(nullptr, window, L"#32770", L"Penlark")) {
        ++boxes;
    }
    EXPECT_EQ(1, boxes);
    ASSERT_TRUE(pltest::PressDialogButton(box, IDOK));
    ASSERT_TRUE(pltest::WaitForWindowToClose(box, 10000));
    // The editor closes: the next press starts a request again.
    SendMessageW(manager_, engine::WM_PL_EDITOR_FINISHED, 0, 0);
    ExpectTriggerWithOneAnswer(target, 2);
}

TEST_F(HotkeyTest, AnEditorThatNeverOpensIsGivenUpAfterTheGuardTime) {
    Target target(L"hkguard", L"plain");
    ASSERT_NE(nullptr, target.Window());
    ASSERT_TRUE(target.BringToFront());
    const DWORD start = GetTickCount();
    PressHotkey();
    ASSERT_TRUE(WaitFor(target.Record(L"trigger down scan 158")));
    ASSERT_TRUE(WaitFor(L"Timeout occured while waiting for the Quill editor to open", 10000));
    EXPECT_GE(GetTickCount() - start, 2900u);
    // Idle again: the next press triggers.
    ASSERT_TRUE(target.BringToFront());
    PressHotkey();
    ASSERT_TRUE(WaitForCount(target.Record(L"trigger down scan 158"), 2));
    EXPECT_EQ(-1, IndexOf(All(), L"PL hotkey clicked while PL editor is still open"));
}

TEST_F(HotkeyTest, AnEditorWhoseApplicationEndedWithoutItsFinishDoesNotBlockTheNextRequest) {
    {
        Target gone(L"hkgone", L"editor-gone");
        ASSERT_NE(nullptr, gone.Window());
        ExpectTriggerWithOneAnswer(gone);
        ASSERT_TRUE(WaitFor(gone.Record(L"leaving with the editor open")));
        ASSERT_TRUE(gone.Process().WaitForExit(10000));
    }
    Target next(L"hknext", L"answer");
    ASSERT_NE(nullptr, next.Window());
    ASSERT_TRUE(next.BringToFront());
    PressHotkey();
    // No "editor is already open" box for an editor that is gone with its application.
    ASSERT_TRUE(WaitFor(next.Record(L"answers 1 0"), 10000))
        << (pltest::FindDialogByCaption(L"Penlark", 0) ? "the busy box came up" : "no trigger");
    EXPECT_GE(IndexOf(Program(), L"The editor of the request for window "), 0);
    EXPECT_EQ(-1, IndexOf(All(), L"PL hotkey clicked while PL editor is still open"));
}

TEST_F(HotkeyTest, A64BitTargetGetsThe64BitHookThroughTheCompanionAndBack) {
    ASSERT_TRUE(WaitFor(L"[tray64 double] started", 30000));
    Target target64(L"hk64", L"cant-read", true);
    ASSERT_NE(nullptr, target64.Window()) << "the 64-bit target is built in the win64 tree";
    observer_.Clear();
    ExpectTriggerWithOneAnswer(target64);
    EXPECT_TRUE(InOrder(All(), {L"[hook double] UnInstallHook", L"[tray64 double] set hook 0, 0",
                                L"[tray64 double] set hook 1, 0", L"[target hk64] trigger down scan 158"}));
    ASSERT_TRUE(WaitFor(L"OnNotifyCantReadTargetText"));

    // Back to a 32-bit target: the 64-bit hook goes, the 32-bit one comes back.
    Target target32(L"hkback", L"answer");
    ASSERT_NE(nullptr, target32.Window());
    observer_.Clear();
    ExpectTriggerWithOneAnswer(target32);
    EXPECT_TRUE(InOrder(All(), {L"[tray64 double] set hook 0, 0", L"[hook double] InstallHook(0)",
                                L"[target hkback] trigger down scan 158"}));
}

TEST_F(HotkeyTest, InTheProgramsOwnWindowThePressStartsNothing) {
    // The shutdown dialog is the program's own window in the foreground.
    PostMessageW(program_.TrayWindow(), WM_COMMAND, tray::kCommandShutdown, 0);
    const HWND dialog = pltest::FindDialogByCaption(L"Penlark Enrichment", 10000);
    ASSERT_NE(nullptr, dialog);
    SetForegroundWindow(dialog);
    ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == dialog; }, 10000));
    observer_.Clear();
    PressHotkey();
    // The press is handled (the manager answers the hot key) and nothing starts.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(manager_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    pltest::PumpUntil([] { return false; }, 500);
    EXPECT_EQ(-1, IndexOf(All(), L"PL received on foreground window"));
    EXPECT_EQ(-1, IndexOf(All(), L"PL hotkey clicked"));
    ASSERT_TRUE(pltest::PressDialogButton(dialog, IDCANCEL));
}

class HotkeyWithoutCompanionTest : public ::testing::Test {
protected:
    ProductKeyScope key_;
    LogObserver observer_{0};
};

TEST_F(HotkeyWithoutCompanionTest, A64BitTargetStillGetsTheTriggerAndTheMissingCompanionIsLogged) {
    Components components;
    components.tray64.clear();
    ResidentProgram program(L"hotkey-no64", components);
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    Target target64(L"hk64 alone", L"plain", true);
    ASSERT_NE(nullptr, target64.Window());
    ASSERT_TRUE(target64.BringToFront());
    PressHotkey();
    ASSERT_TRUE(pltest::PumpUntil(
        [&] { return IndexOf(MessagesOf(observer_, 0), target64.Record(L"trigger down scan 158")) >= 0; }, 10000));
    EXPECT_GE(IndexOf(MessagesOf(observer_, program.ProcessId()),
                      L"PL hotkey clicked on a 64 bits window. However failed to find the PlTray64 window!"),
              0);
    EXPECT_EQ(1, program.CloseAndWait());
}

}  // namespace
