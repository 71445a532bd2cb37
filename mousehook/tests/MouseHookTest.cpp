// The dictionary mouse hook as the resident program uses it: PLMouseHook.dll beside the test program,
// installed for the whole desktop, and real mouse clicks (simulated input) in a target program of its
// own. A stand-in manager window ("How to use Penlark") in this process receives what the hook sends.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/core/PacketCodec.h"
#include "common/framework/Window.h"
#include "common/wire/WireProtocol.h"
#include "testing/programfolder/ProgramFolder.h"

namespace pl {
namespace {

typedef BOOL(WINAPI* HookFn)();

struct DictionaryPoint {
    uint32_t x, y, window, unused1, unused2;
    HWND sender;
};

// The manager window as the hook finds it, by its title.
class ManagerStandIn : public WindowBase {
public:
    ManagerStandIn() {
        RegisterWindowClass(L"PLMouseHookTestManager");
        Create(L"PLMouseHookTestManager", wire::peer::kManagerTitle, WS_POPUP);
    }
    std::vector<DictionaryPoint> points;
    std::vector<DWORD> hookedProcesses;
    size_t shortPackets = 0;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COPYDATA) {
            const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data->dwData == wire::manager::PLCD_DICTIONARY_POINT) {
                PacketReader reader(data->lpData, data->cbData);
                DictionaryPoint point = {reader.Dword(), reader.Dword(), reader.Dword(), reader.Dword(), reader.Dword(),
                                         reinterpret_cast<HWND>(wParam)};
                if (reader.Ok() && reader.AtEnd()) {
                    points.push_back(point);
                } else {
                    ++shortPackets;
                }
            }
            result = 1;
            return true;
        }
        if (message == wire::manager::WM_PL_MOUSE_HOOKED_PROCESS) {
            if (lParam) hookedProcesses.push_back(static_cast<DWORD>(wParam));
            result = 1;
            return true;
        }
        return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

// A DWORD of the current user's product key for the life of the object (removed again afterwards).
class ProductValue {
public:
    ProductValue(const wchar_t* name, DWORD value) : name_(name) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    ~ProductValue() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Penlark", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, name_.c_str());
            RegCloseKey(key);
        }
    }

private:
    std::wstring name_;
};

void Key(WORD key, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// A mouse event at the screen point: every event carries its position, since an event without one
// takes the cursor's position when the system handles it, which need not be where a SetCursorPos
// before it put the cursor.
void Mouse(POINT point, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

// A click at the screen point, with the modifier held when one is given.
void Click(POINT point, bool right, WORD modifier) {
    Mouse(point, 0);
    if (modifier) {
        Key(modifier, true);
        // Held on the desktop before the button goes down.
        pltest::PumpUntil([&] { return GetAsyncKeyState(modifier) < 0; }, 2000);
    }
    Mouse(point, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    Mouse(point, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    if (modifier) Key(modifier, false);
}

// The shortcut's click, until reported is true. Wine takes the keyboard's state from the display again
// when its desktop window gains the display's focus, which can drop a simulated modifier between its
// press and the click; such a click is a plain one (a right one opens a context menu, which Escape
// closes), and the shortcut is clicked again, at most three times.
bool ShortcutClick(POINT point, bool right, WORD modifier, const std::function<bool()>& reported) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        Click(point, right, modifier);
        if (pltest::PumpUntil(reported, 3000)) return true;
        Key(VK_ESCAPE, true);
        Key(VK_ESCAPE, false);
    }
    return false;
}

class MouseHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = LoadLibraryW((pltest::TestBinFolder() + L"PLMouseHook.dll").c_str());
        ASSERT_NE(nullptr, library);
        install = reinterpret_cast<HookFn>(reinterpret_cast<void*>(GetProcAddress(library, "InstallHook")));
        uninstall = reinterpret_cast<HookFn>(reinterpret_cast<void*>(GetProcAddress(library, "UnInstallHook")));
        ASSERT_TRUE(install && uninstall);
        const std::wstring title = L"mouse hook target";
        ASSERT_TRUE(target.Start(pltest::TestBinFolder() + L"pl_target_window.exe",
                                 L"\"" + title + L"\" plain \"The grey heron stood still\""));
        frame = pltest::WaitForProcessWindow(target.Id(), L"PLTargetWindow", title.c_str(), 10000);
        ASSERT_NE(nullptr, frame);
        // The frame comes first, its edit control right after it.
        ASSERT_TRUE(pltest::PumpUntil([&] { return (edit = GetWindow(frame, GW_CHILD)) != nullptr; }, 5000));
        SendMessageW(edit, EM_SETSEL, 0, 0);
    }
    void TearDown() override {
        if (uninstall) uninstall();
        if (frame) PostMessageW(frame, WM_CLOSE, 0, 0);
        target.WaitForExit(10000);
        if (library) FreeLibrary(library);
    }

    // The screen point on the character at index of the target's edit control.
    POINT PointOf(int index) {
        const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
        POINT point = {static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 4};
        ClientToScreen(edit, &point);
        return point;
    }
    DWORD CaretPosition() {
        DWORD start = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return start;
    }
    void BringTargetToFront() {
        SetForegroundWindow(frame);
        ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == frame; }, 5000));
    }

    ManagerStandIn manager;
    HMODULE library = nullptr;
    HookFn install = nullptr;
    HookFn uninstall = nullptr;
    pltest::ChildProcess target;
    HWND frame = nullptr;
    HWND edit = nullptr;
};

TEST_F(MouseHookTest, CtrlRightClickInAnotherApplicationIsReportedWithItsPointAndWindow) {
    ASSERT_TRUE(install());
    EXPECT_TRUE(install());  // again: still the one hook
    BringTargetToFront();
    const POINT heron = PointOf(10);
    ASSERT_TRUE(ShortcutClick(heron, true, VK_CONTROL, [&] { return !manager.points.empty(); }));
    ASSERT_EQ(1u, manager.points.size());
    EXPECT_EQ(static_cast<uint32_t>(heron.x), manager.points[0].x);
    EXPECT_EQ(static_cast<uint32_t>(heron.y), manager.points[0].y);
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(edit)), manager.points[0].window);
    EXPECT_EQ(0u, manager.points[0].unused1);
    EXPECT_EQ(0u, manager.points[0].unused2);
    EXPECT_EQ(0u, manager.shortPackets);
    // The target's process reported the hook once.
    ASSERT_TRUE(pltest::PumpUntil([&] {
        for (DWORD id : manager.hookedProcesses) {
            if (id == target.Id()) return true;
        }
        return false;
    }, 5000));
    size_t reports = 0;
    for (DWORD id : manager.hookedProcesses) reports += id == target.Id();
    EXPECT_EQ(1u, reports);
}

TEST_F(MouseHookTest, TheShortcutsClickDoesNotReachTheApplicationAndOtherClicksDo) {
    ProductValue modifier(L"DictKeyState", 4);  // Shift
    ProductValue button(L"DictMouseButton", 1);  // left
    ASSERT_TRUE(install());
    BringTargetToFront();
    // A plain click moves the caret, as always.
    Click(PointOf(4), false, 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return CaretPosition() == 4; }, 5000)) << CaretPosition();
    // Shift and a left click: reported, and the caret stays where it was.
    ASSERT_TRUE(ShortcutClick(PointOf(15), false, VK_SHIFT, [&] { return !manager.points.empty(); }));
    // A click the application sees after it tells that the shortcut's own was never delivered.
    Click(PointOf(9), false, 0);
    ASSERT_TRUE(pltest::PumpUntil([&] { return CaretPosition() == 9; }, 5000)) << CaretPosition();
    EXPECT_EQ(1u, manager.points.size());
    // Ctrl and a left click is no shortcut with this setting (the control takes it: its caret moves).
    Click(PointOf(21), false, VK_CONTROL);
    ASSERT_TRUE(pltest::PumpUntil([&] { return CaretPosition() != 9; }, 5000)) << CaretPosition();
    EXPECT_EQ(1u, manager.points.size());
}

TEST_F(MouseHookTest, NothingIsReportedOnceTheHookIsRemoved) {
    ProductValue button(L"DictMouseButton", 1);  // Ctrl and a left click
    ASSERT_TRUE(install());
    BringTargetToFront();
    ASSERT_TRUE(ShortcutClick(PointOf(10), false, VK_CONTROL, [&] { return manager.points.size() == 1; }));
    ASSERT_TRUE(uninstall());
    EXPECT_TRUE(uninstall());  // nothing left to remove
    // The same click now reaches the application, and nothing more is reported.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    Click(PointOf(21), false, VK_CONTROL);
    ASSERT_TRUE(pltest::PumpUntil([&] { return CaretPosition() != 0; }, 5000)) << CaretPosition();
    EXPECT_EQ(1u, manager.points.size());
}

}  // namespace
}  // namespace pl
