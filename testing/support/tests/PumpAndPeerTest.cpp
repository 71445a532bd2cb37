// The pump and the peer runner: a held message stays queued, a peer that sends to this thread's window
// is answered while the test waits for it, a peer starts in the folder it is given, and no peer outlives
// its deadline.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/support/Narrow.h"
#include "testing/support/Peer.h"
#include "testing/support/Pump.h"

namespace {

const UINT kHeld = WM_APP + 11;
const UINT kOther = WM_APP + 12;
const wchar_t kClass[] = L"PLTestSupportPumpWindow";

class CountingWindow {
public:
    CountingWindow() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &CountingWindow::Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CountingWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    int held = 0, other = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        CountingWindow* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == kHeld) return ++self->held + 40;
        if (self && message == kOther) return ++self->other;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_;
};

TEST(Pump, AHeldMessageStaysQueuedWhileTheOthersAreDispatched) {
    CountingWindow window;
    PostMessageW(window.Handle(), kHeld, 0, 0);
    PostMessageW(window.Handle(), kOther, 0, 0);
    EXPECT_TRUE(pltest::PumpUntil([&] { return window.other == 1; }, pltest::kPumpDeadlineMs, pltest::Holding(kHeld)));
    EXPECT_EQ(0, window.held);
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, window.Handle(), kHeld, kHeld, PM_NOREMOVE)) << "the held message is gone";
    pltest::PumpPending();
    EXPECT_EQ(1, window.held);
}

TEST(Pump, AConditionThatNeverHoldsEndsAtTheDeadline) {
    const DWORD start = GetTickCount();
    EXPECT_FALSE(pltest::PumpUntil([] { return false; }, 100));
    EXPECT_GE(GetTickCount() - start, 100u);
}

DWORD WINAPI SetTheEvent(void* event) { return SetEvent(static_cast<HANDLE>(event)) ? 0 : 1; }

TEST(Pump, ASignalFromAnotherThreadEndsTheWait) {
    const HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const HANDLE setter = CreateThread(nullptr, 0, &SetTheEvent, events[1], 0, nullptr);
    EXPECT_EQ(1, pltest::PumpUntilSignalled(events, 2, pltest::kPumpDeadlineMs));
    EXPECT_FALSE(pltest::PumpUntilSignalled(events[0], 50));
    WaitForSingleObject(setter, INFINITE);
    CloseHandle(setter);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

const std::wstring kPeer = pltest::SiblingPath(L"pltest_peer.exe");

TEST(Peer, RunPeerGivesTheExitCodeOrMinusOne) {
    EXPECT_EQ(7, pltest::RunPeer(kPeer, L"exit 7", 30000));
    EXPECT_EQ(-1, pltest::RunPeer(pltest::SiblingPath(L"no_such_program.exe"), L"", 30000));
}

TEST(Peer, APeerThatSendsToThisThreadIsAnsweredWhileTheTestWaits) {
    CountingWindow window;
    const std::wstring arguments =
        L"send " + std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window.Handle()))) +
        L" " + std::to_wstring(kHeld);
    EXPECT_EQ(41, pltest::RunPeer(kPeer, arguments, 30000));  // the window's answer is the exit code
    EXPECT_EQ(1, window.held);
}

TEST(Peer, APeerStartsInTheFolderItIsGiven) {
    // The peer looks for itself by its bare name: found only where its own folder is the current one.
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    const struct {
        std::wstring folder;
        int found;
    } cases[] = {{pltest::TestBinFolder(), 1}, {temp, 0}};
    for (const auto& c : cases) {
        pltest::PeerOptions options;
        options.folder = c.folder;
        pltest::PeerProcess peer;
        ASSERT_TRUE(peer.Start(kPeer, L"file pltest_peer.exe", options)) << peer.StartError();
        EXPECT_EQ(c.found, peer.Wait(30000)) << pltest::Narrow(c.folder);
    }
}

TEST(Peer, APeerPastItsDeadlineIsEnded) {
    DWORD id = 0;
    {
        pltest::PeerProcess peer;
        ASSERT_TRUE(peer.Start(kPeer, L"hang")) << peer.StartError();
        id = peer.ProcessId();
        EXPECT_EQ(-1, peer.Wait(100, pltest::PeerWait::Blocking));
        EXPECT_FALSE(peer.Ended());
        EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), peer.ExitCode());
    }
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process) {  // the id may already be gone with the process
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 0)) << "the peer outlived its object";
        CloseHandle(process);
    }
}

}  // namespace
