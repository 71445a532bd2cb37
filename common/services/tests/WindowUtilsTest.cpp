// Window helpers against real windows: of this thread, of other threads, and of another process.
#include "common/services/WindowUtils.h"

#include <gtest/gtest.h>

#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/tests/TestSupport.h"

namespace {

using pl::ActivateWindow;
using pl::ActivateWindowByTitle;
using pl::AttachThreadInputFn;
using pl::FindResidentWindow;
using pl::GetHtmlDocumentFromWindow;
using pl::GetProcessRootParent;
using pl::GetWindowClassName;
using pl::GetWorkAreaCenter;
using pl::kProductKey;
using pl::PumpMessages;
using pl::SetAttachThreadInputForTesting;
using pl::ShowJScriptErrorBox;

using pltest::PeerProcess;
using testsupport::RegistryKeySnapshot;
using testsupport::WindowThread;

const DWORD kWaitMs = 10000;

// A top-level window of another process.
class ForeignWindow {
public:
    ForeignWindow() {
        title_ = testsupport::UniqueName(L"Foreign");
        const std::wstring readyName = testsupport::UniqueName(L"foreign-ready");
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
        if (peer_.Start(pltest::TestBinFolder() + L"services_peer.exe", L"window " + title_ + L" " + readyName)) {
            HANDLE waits[2] = {ready, peer_.Handle()};
            if (WaitForMultipleObjects(2, waits, FALSE, kWaitMs) == WAIT_OBJECT_0) {
                window_ = FindWindowW(nullptr, title_.c_str());
            }
        }
        CloseHandle(ready);
    }
    HWND Window() const { return window_; }
    DWORD ProcessId() const { return peer_.ProcessId(); }

private:
    PeerProcess peer_;
    std::wstring title_;
    HWND window_ = nullptr;
};

// A window of this thread, destroyed at the end.
class LocalWindow {
public:
    explicit LocalWindow(HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &LocalWindow::Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PLServicesTestLocal";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"local", style | (parent ? WS_CHILD : 0), 0, 0, 100,
                                  100, parent, nullptr, windowClass.hInstance, nullptr);
    }
    ~LocalWindow() {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    LocalWindow(const LocalWindow&) = delete;
    LocalWindow& operator=(const LocalWindow&) = delete;
    HWND Window() const { return window_; }

    static int dispatched;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_APP) {
            ++dispatched;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};
int LocalWindow::dispatched = 0;

// Records every AttachThreadInput call of ActivateWindow and passes it on.
struct AttachCall {
    DWORD from, to;
    BOOL attach;
};
std::vector<AttachCall> g_attachCalls;
BOOL WINAPI RecordingAttach(DWORD from, DWORD to, BOOL attach) {
    g_attachCalls.push_back({from, to, attach});
    return AttachThreadInput(from, to, attach);
}

class AttachRecorder {
public:
    AttachRecorder() : previous_(SetAttachThreadInputForTesting(&RecordingAttach)) { g_attachCalls.clear(); }
    ~AttachRecorder() { SetAttachThreadInputForTesting(previous_); }

private:
    AttachThreadInputFn previous_;
};

TEST(WindowUtils, ClassNameAndWorkAreaCenter) {
    LocalWindow window;
    EXPECT_EQ(GetWindowClassName(window.Window()), L"PLServicesTestLocal");
    EXPECT_EQ(GetWindowClassName(nullptr), L"");
    RECT area;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const POINT center = GetWorkAreaCenter();
    EXPECT_EQ(center.x, (area.left + area.right) / 2);
    EXPECT_EQ(center.y, (area.top + area.bottom) / 2);
}

TEST(ProcessRootParent, ChainsOfThisProcessGiveTheRoot) {
    EXPECT_EQ(GetProcessRootParent(nullptr), nullptr);
    LocalWindow top;
    LocalWindow child(top.Window());
    LocalWindow grandchild(child.Window());
    ASSERT_NE(grandchild.Window(), nullptr);
    EXPECT_EQ(GetProcessRootParent(top.Window()), top.Window());
    EXPECT_EQ(GetProcessRootParent(child.Window()), top.Window());
    EXPECT_EQ(GetProcessRootParent(grandchild.Window()), top.Window());
}

TEST(ProcessRootParent, WindowsHostedInAnotherProcessStopBelowIt) {
    ForeignWindow foreign;
    ASSERT_NE(foreign.Window(), nullptr);
    LocalWindow child(foreign.Window());
    ASSERT_NE(child.Window(), nullptr) << "a child of another process's window could not be made";
    LocalWindow grandchild(child.Window());
    ASSERT_NE(grandchild.Window(), nullptr);
    EXPECT_EQ(GetProcessRootParent(child.Window()), nullptr) << "its direct parent is foreign";
    EXPECT_EQ(GetProcessRootParent(grandchild.Window()), child.Window());
}

TEST(ActivateWindow, WindowOfTheCallingThreadAttachesNothing) {
    LocalWindow window;
    ShowWindow(window.Window(), SW_SHOW);
    AttachRecorder recorder;
    EXPECT_TRUE(ActivateWindow(window.Window(), true));
    EXPECT_TRUE(g_attachCalls.empty());
    EXPECT_EQ(GetForegroundWindow(), window.Window());
    EXPECT_EQ(GetFocus(), window.Window());
    EXPECT_EQ(ActivateWindow(nullptr, false), 0);
    EXPECT_TRUE(g_attachCalls.empty());
}

TEST(ActivateWindow, WindowOfAnotherThreadIsActivatedAndFocusedWithBalancedAttachments) {
    WindowThread other(L"PLServicesTestOther", L"other thread", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(other.Window(), nullptr);
    LocalWindow background;
    ShowWindow(background.Window(), SW_SHOW);
    SetForegroundWindow(background.Window());

    AttachRecorder recorder;
    ActivateWindow(other.Window(), true);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return GetForegroundWindow() == other.Window(); }, kWaitMs));
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetGUIThreadInfo(other.ThreadId(), &info));
    EXPECT_EQ(info.hwndFocus, other.Window());

    const DWORD self = GetCurrentThreadId();
    ASSERT_EQ(g_attachCalls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_attachCalls[i].from, self);
        EXPECT_EQ(g_attachCalls[i].to, other.ThreadId());
        EXPECT_EQ(g_attachCalls[i].attach != FALSE, i % 2 == 0) << "each attach is followed by its detach";
    }
}

TEST(ActivateWindow, ByTitleReturnsTheSignExtendedHandle) {
    const std::wstring title = testsupport::UniqueName(L"Activate me");
    WindowThread other(L"PLServicesTestOther", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(other.Window(), nullptr);
    int64_t handle = 0;
    ASSERT_TRUE(ActivateWindowByTitle(title.c_str(), &handle));
    EXPECT_EQ(handle, static_cast<int64_t>(reinterpret_cast<intptr_t>(other.Window())));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return GetForegroundWindow() == other.Window(); }, kWaitMs));
    EXPECT_TRUE(ActivateWindowByTitle(title.c_str()));

    int64_t untouched = 77;
    EXPECT_FALSE(ActivateWindowByTitle(testsupport::UniqueName(L"No such window").c_str(), &untouched));
    EXPECT_EQ(untouched, 77);
}

TEST(WindowUtils, ResidentWindowIsFoundByItsTitle) {
    ASSERT_EQ(FindResidentWindow(), nullptr) << "a resident program is running";
    WindowThread manager(L"PLServicesTestManager", L"How to use Penlark", WS_OVERLAPPED);
    EXPECT_EQ(FindResidentWindow(), manager.Window());
}

TEST(PumpMessages, DispatchesEveryMessageOfThatWindowOnly) {
    LocalWindow target;
    LocalWindow other;
    LocalWindow::dispatched = 0;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageW(target.Window(), WM_APP, 0, 0));
    ASSERT_TRUE(PostMessageW(other.Window(), WM_APP, 0, 0));
    PumpMessages(target.Window());
    EXPECT_EQ(LocalWindow::dispatched, 3);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, target.Window(), 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&message, other.Window(), WM_APP, WM_APP, PM_REMOVE)) << "another window's message stays";
}

TEST(HtmlDocument, WindowsWithoutADocumentGiveNull) {
    LocalWindow plain;
    EXPECT_EQ(GetHtmlDocumentFromWindow(plain.Window()), nullptr);
    EXPECT_EQ(GetHtmlDocumentFromWindow(nullptr), nullptr);

    // A window whose thread stops answering: the request gives up after about a second.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const UINT getObject = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
    WindowThread hung(L"PLServicesTestHung", L"hung", WS_OVERLAPPED,
                      nullptr, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
                          if (message != getObject) return false;
                          WaitForSingleObject(release, kWaitMs);
                          *result = 0;
                          return true;
                      });
    const DWORD start = GetTickCount();
    EXPECT_EQ(GetHtmlDocumentFromWindow(hung.Window()), nullptr);
    EXPECT_LT(GetTickCount() - start, 5000u);
    SetEvent(release);
    CloseHandle(release);
}

// Runs ShowJScriptErrorBox on a thread of its own and closes the box it may show.
class ErrorBoxRun {
public:
    ErrorBoxRun(const std::wstring& text, const std::wstring& caption) : text_(text), caption_(caption) {
        thread_ = CreateThread(nullptr, 0, &ErrorBoxRun::Main, this, 0, nullptr);
    }
    ~ErrorBoxRun() {
        WaitForSingleObject(thread_, kWaitMs);
        CloseHandle(thread_);
    }
    bool Finished(DWORD timeoutMs) { return WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0; }

private:
    static DWORD WINAPI Main(void* param) {
        auto* self = static_cast<ErrorBoxRun*>(param);
        ShowJScriptErrorBox(self->text_.c_str(), self->caption_.c_str());
        return 0;
    }
    std::wstring text_, caption_;
    HANDLE thread_;
};

BOOL CALLBACK FindStaticText(HWND child, LPARAM context) {
    auto* text = reinterpret_cast<std::wstring*>(context);
    wchar_t buffer[256] = L"";
    GetClassNameW(child, buffer, 256);
    if (lstrcmpiW(buffer, L"Static") != 0) return TRUE;
    GetWindowTextW(child, buffer, 256);
    if (buffer[0] != 0) {
        *text = buffer;
        return FALSE;
    }
    return TRUE;
}

TEST(ScriptErrorBox, ShownOnlyWhenDebugJScriptIsOn) {
    RegistryKeySnapshot product(HKEY_CURRENT_USER, kProductKey);
    product.ClearValues();
    const std::wstring caption = testsupport::UniqueName(L"Script error");

    // Missing, then 0: no box, so the call returns at once (a box is modal and would hold it).
    for (int state = 0; state < 2; ++state) {
        if (state == 1) {
            ASSERT_TRUE(product.PutDword(L"DebugJScript", 0));
        }
        ErrorBoxRun run(L"line 3: undefined", caption);
        EXPECT_TRUE(run.Finished(kWaitMs)) << "a box was shown, state " << state;
    }

    ASSERT_TRUE(product.PutDword(L"DebugJScript", 1));
    ErrorBoxRun run(L"line 3: undefined", caption);
    HWND box = nullptr;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return (box = FindWindowW(L"#32770", caption.c_str())) != nullptr; }, kWaitMs));
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    std::wstring text;
    EnumChildWindows(box, &FindStaticText, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text, L"line 3: undefined");
    EXPECT_FALSE(run.Finished(0)) << "the box is modal";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(run.Finished(kWaitMs));
}

}  // namespace
