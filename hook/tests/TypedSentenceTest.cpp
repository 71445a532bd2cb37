// The sentence at the caret on the resident program's side: PLEnrichment.exe from a test program folder
// answers the typing watch's caret position (1125) through its word-capture component, and sends the text
// before the caret to the notifier. First with the stand-in component, which tells what it was asked,
// then the whole road of a typed sentence: the real hook library and word-capture component, a '.'
// typed in Wine's Notepad, and the manager's record that the sentence goes to the notifier's server.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/services/Registry.h"
#include "common/wire/WireProtocol.h"
#include "testing/support/Pump.h"
#include "tray/tests/ResidentProgram.h"

namespace {

using namespace pl::wire;
using traytest::Components;
using traytest::IndexOf;
using traytest::MessagesOf;
using traytest::ResidentProgram;

const DWORD kDeadlineMs = 15000;

void SetSwitch(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void SetSwitch(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, pl::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class TypedSentenceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(observer_.IsRunning()); }
    void TearDown() override {
        if (!HasFailure()) return;
        for (const ObservedLogRecord& record : observer_.Records()) {
            std::printf("  [%u] %s\n", static_cast<unsigned>(record.processId), pltest::Narrow(record.message).c_str());
        }
    }
    // A record (of any process) beginning with prefix, from the index-th on; this thread is pumped.
    int WaitForRecord(const std::wstring& prefix, int from = 0, DWORD timeoutMs = kDeadlineMs) {
        int found = -1;
        pltest::PumpUntil([&] { return (found = IndexOf(MessagesOf(observer_, 0), prefix, from)) >= 0; }, timeoutMs);
        return found;
    }
    int Records() const { return static_cast<int>(observer_.Records().size()); }

    traytest::ProductKeyScope productKey_;
    LogObserver observer_{0};
};

// A window of this thread in front, whose focused child holds the text the stand-in component gives for
// it: its window text, split at '|' (the word, the text before the point, the text between). A static
// control, since the component reads the text of another process's window, which an edit control keeps
// to itself; the child has a caret of its own at a place of the test's choosing.
class TypedInWindow {
public:
    explicit TypedInWindow(const wchar_t* text) {
        window_ = CreateWindowExW(0, L"STATIC", L"typed in", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 500, 300, nullptr,
                                  nullptr, nullptr, nullptr);
        child_ = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, 5, 5, 450, 200, window_, nullptr, nullptr,
                                 nullptr);
        SetForegroundWindow(window_);
        SetFocus(child_);
        CreateCaret(child_, nullptr, 2, 16);
        SetCaretPos(kCaret.x, kCaret.y);
        ShowCaret(child_);
    }
    ~TypedInWindow() {
        DestroyCaret();
        DestroyWindow(window_);
    }
    bool Focused() const {
        return pltest::PumpUntil([&] { return GetForegroundWindow() == window_ && GetFocus() == child_; }, 10000);
    }
    HWND Child() const { return child_; }
    static constexpr POINT kCaret = {200, 20};

private:
    HWND window_ = nullptr;
    HWND child_ = nullptr;
};

// The manager asks the component for the caret's window, takes the point 10 pixels left of the caret in
// screen coordinates, asks for 150 characters before it (flags 2), and sends that text; with both
// switches off it asks nothing.
TEST_F(TypedSentenceTest, TheCaretPositionBecomesTheTextBeforeTheCaretSentToTheNotifier) {
    Components components;
    components.capture = L"pl_word_capture_double.dll";
    components.tray64.clear();
    ResidentProgram program(L"typed-caret", components);
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    const HWND manager = program.ManagerWindow();
    ASSERT_NE(nullptr, manager);

    TypedInWindow typedIn(L"|We went out and then it rained.|");
    ASSERT_TRUE(typedIn.Focused());
    const POINT caret = TypedInWindow::kCaret;
    POINT screen = caret;
    ClientToScreen(typedIn.Child(), &screen);
    const std::wstring asked = L"[word capture double] capture count=150 reserved=0 window=1 x=" +
                               std::to_wstring(screen.x - 10) + L" y=" + std::to_wstring(screen.y) + L" x2=" +
                               std::to_wstring(screen.x - 10) + L" y2=" + std::to_wstring(screen.y) + L" flags=2";

    struct Case {
        const char* label;
        const wchar_t* autoCheck;
        DWORD button;
        bool sent;
    };
    const Case cases[] = {
        {"both switches off", L"No", 0, false},
        {"the notifier on", L"Yes", 0, true},
        {"only the floating button on", L"No", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetSwitch(L"PLAutoCheck", c.autoCheck);
        SetSwitch(L"ShowFloatingButton", c.button);
        const int from = Records();
        // Sent rather than posted as the hook does, so that it has been handled when the send returns.
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(manager, manager::WM_PL_CARET_POSITION, reinterpret_cast<WPARAM>(typedIn.Child()),
                                        MAKELPARAM(caret.x, caret.y), SMTO_ABORTIFHUNG, kDeadlineMs, &answer));
        EXPECT_EQ(1u, answer);
        if (c.sent) {
            EXPECT_GE(WaitForRecord(asked, from), 0);
            EXPECT_GE(WaitForRecord(L"Notifier sending to server 'We went out and then it rained.'", from), 0);
        } else {
            EXPECT_LT(WaitForRecord(L"[word capture double] caret", from, 0), 0);
        }
    }
    EXPECT_EQ(1, program.CloseAndWait());
}

// The whole road: the real hook library in Notepad, the '.' that ends the sentence, the caret position
// to the manager, the real word-capture component reading the text before the caret, the notifier.
TEST_F(TypedSentenceTest, ASentenceTypedInNotepadReachesTheNotifier) {
    Components components;
    components.keyboardHook = L"Hookwire.dll";
    components.capture = L"PickTextX.dll";
    components.tray64.clear();
    ResidentProgram program(L"typed-road", components);
    SetSwitch(L"PLAutoCheck", std::wstring(L"Yes"));
    ASSERT_TRUE(program.StartAndWaitUntilReady());
    ASSERT_GE(WaitForRecord(L"Successfully installed global 32 bits keyboard hook"), 0) << "the resident program installs the hook library";

    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring notepadPath = std::wstring(windows) + L"\\syswow64\\notepad.exe";
    if (GetFileAttributesW(notepadPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        notepadPath = std::wstring(windows) + L"\\system32\\notepad.exe";
    }
    pltest::ChildProcess notepad;
    ASSERT_TRUE(notepad.Start(notepadPath));
    const HWND main = pltest::WaitForProcessWindow(notepad.Id(), L"Notepad", nullptr, kDeadlineMs);
    ASSERT_NE(nullptr, main);
    // The window is there a moment before its edit control.
    HWND edit = nullptr;
    ASSERT_TRUE(pltest::PumpUntil([&] { return (edit = FindWindowExW(main, nullptr, L"Edit", nullptr)) != nullptr; },
                                  kDeadlineMs));
    const std::wstring text = L"Some words before. I think their is one";
    DWORD_PTR done = 0;
    ASSERT_TRUE(SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                    5000, &done));
    SendMessageTimeoutW(edit, EM_SETSEL, text.size(), text.size(), SMTO_ABORTIFHUNG, 5000, &done);
    SetForegroundWindow(main);
    ASSERT_TRUE(pltest::PumpUntil(
        [&] {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == main && GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) &&
                   info.hwndFocus == edit;
        },
        kDeadlineMs));

    keybd_event(VK_OEM_PERIOD, 0, 0, 0);
    keybd_event(VK_OEM_PERIOD, 0, KEYEVENTF_KEYUP, 0);
    const int sending = WaitForRecord(L"Notifier sending to server '");
    ASSERT_GE(sending, 0);
    const std::wstring record = MessagesOf(observer_, 0)[static_cast<size_t>(sending)];
    // The point is a little left of the caret, on the last letter rather than on the narrow '.'.
    EXPECT_NE(std::wstring::npos, record.find(L"'I think their is one")) << pltest::Narrow(record);
    EXPECT_EQ(std::wstring::npos, record.find(L"Some words before.")) << "only the sentence at the caret";
    notepad.Terminate();
    EXPECT_EQ(1, program.CloseAndWait());
}

}  // namespace
