// The dictionary road across processes with real mouse input: PLEnrichment.exe with the real mouse
// hook (PLMouseHook.dll) and word-capture component (PickTextX.dll) in its folder, a target program in
// the foreground that plays the hook library's part for the copy (it answers the trigger key's kind 2
// with its selection, as the hook library does), and a Ctrl+left click (the button set in the product
// key) on a word of its edit control.
// These click and type, so they run alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "tray/tests/ResidentProgram.h"

namespace {

using namespace traytest;

void Key(WORD key, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// Every mouse event carries its position: an event without one takes the cursor's position when the
// system handles it.
void Mouse(POINT point, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

// Ctrl and a left click (the tests set the left button: a right click whose Ctrl got lost would open a
// context menu).
void CtrlClick(POINT point) {
    Mouse(point, 0);
    Key(VK_CONTROL, true);
    pltest::PumpUntil([] { return GetAsyncKeyState(VK_CONTROL) < 0; }, 2000);
    Mouse(point, MOUSEEVENTF_LEFTDOWN);
    Mouse(point, MOUSEEVENTF_LEFTUP);
    Key(VK_CONTROL, false);
}

Components RealDictionaryComponents() {
    Components components;
    components.mouseHook = L"PLMouseHook.dll";
    components.capture = L"PickTextX.dll";
    return components;
}

class DictionaryRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer_.IsRunning());
        pl::StoreRegistryDword(HKEY_CURRENT_USER, pl::kProductKey, L"DictMouseButton", 1);  // Ctrl and left
        ASSERT_TRUE(program_.StartAndWaitUntilReady());
        // The hook is in once the manager has started; the program says so in its log.
        ASSERT_TRUE(WaitFor(L"Start-up: the manager is started"));
        ASSERT_TRUE(target_.Start(pltest::TestBinFolder() + L"pl_target_window.exe",
                                  L"\"dictionary road\" dictionary \"The grey heron stood still\""));
        frame_ = pltest::WaitForProcessWindow(target_.Id(), L"PLTargetWindow", L"dictionary road", 30000);
        ASSERT_NE(nullptr, frame_);
        ASSERT_TRUE(pltest::PumpUntil([&] { return (edit_ = GetWindow(frame_, GW_CHILD)) != nullptr; }, 5000));
        SetForegroundWindow(frame_);
        ASSERT_TRUE(pltest::PumpUntil(
            [&] {
                GUITHREADINFO info = {};
                info.cbSize = sizeof info;
                return GetForegroundWindow() == frame_ &&
                       GetGUIThreadInfo(GetWindowThreadProcessId(frame_, nullptr), &info) && info.hwndFocus;
            },
            10000));
    }
    void TearDown() override {
        if (frame_) PostMessageW(frame_, WM_CLOSE, 0, 0);
        target_.WaitForExit(10000);
        EXPECT_EQ(1, program_.CloseAndWait());
    }

    // Wine takes the keyboard's state from the display again when its desktop window gains the
    // display's focus, which can drop the simulated Ctrl between its press and the click: the click is
    // then a plain one, and the shortcut is clicked again, at most three times.
    // prepare runs before each click (a plain click moves the caret away from a selection).
    bool ShortcutClick(POINT point, const std::function<void()>& prepare = [] {}) {
        const int before = CountOf(All(), L"Dictionary shortcut was pressed");
        for (int attempt = 0; attempt < 3; ++attempt) {
            prepare();
            CtrlClick(point);
            if (pltest::PumpUntil([&] { return CountOf(All(), L"Dictionary shortcut was pressed") > before; }, 4000)) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::wstring> All() const { return MessagesOf(observer_, 0); }
    bool WaitFor(const std::wstring& prefix, DWORD timeoutMs = 15000) {
        return pltest::PumpUntil([&] { return IndexOf(All(), prefix) >= 0; }, timeoutMs);
    }
    POINT PointOf(int index) {
        const LRESULT at = SendMessageW(edit_, EM_POSFROMCHAR, index, 0);
        POINT point = {static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 4};
        ClientToScreen(edit_, &point);
        return point;
    }

    ProductKeyScope key_;
    LogObserver observer_{0};
    ResidentProgram program_{L"dictroad", RealDictionaryComponents()};
    pltest::ChildProcess target_;
    HWND frame_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(DictionaryRoadTest, TheWordUnderTheClickAndTheSelectionOpenTheDictionary) {
    // On "heron", with "grey" selected.
    ASSERT_TRUE(ShortcutClick(PointOf(10), [&] { SendMessageW(edit_, EM_SETSEL, 4, 8); }));
    ASSERT_TRUE(WaitFor(L"Dictionary shortcut was pressed with word under mouse 'heron'. About to read translation text..."));
    ASSERT_TRUE(WaitFor(L"[target dictionary road] sent translate text 'grey' (1)"));
    ASSERT_TRUE(WaitFor(L"The dictionary opens for the word 'heron' with a text of 4 characters"));
    EXPECT_TRUE(InOrder(All(), {L"Dictionary shortcut was pressed with word under mouse 'heron'",
                                L"[target dictionary road] dictionary answer 2",
                                L"The dictionary opens for the word 'heron'"}));
    // Through the editor server, the engine is asked to show the word and its text in the editor's dictionary.
    EXPECT_TRUE(WaitFor(L"OnCopyData: Calling  Enrichment->OpenDictionaryWindow with word 'heron' and translation length 4"));
    // The click itself never reached the application: its selection is as it was.
    DWORD start = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(4u, start);
    EXPECT_EQ(8u, end);
}

TEST_F(DictionaryRoadTest, NoWordAndNoSelectionOpenNothing) {
    // In the frame beside its edit control: no control with text under the point.
    POINT blank = {4, 4};
    ClientToScreen(frame_, &blank);
    ASSERT_TRUE(ShortcutClick(blank, [&] { SendMessageW(edit_, EM_SETSEL, 0, 0); }));
    ASSERT_TRUE(WaitFor(L"Dictionary shortcut was pressed with word under mouse ''."));
    ASSERT_TRUE(WaitFor(L"Although dictionary shortcut was pressed, couldn't find text to translate and there's no "
                        L"word under mouse!"));
    EXPECT_EQ(-1, IndexOf(All(), L"The dictionary opens"));
}

}  // namespace
