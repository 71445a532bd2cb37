// The recorder and the comparer on real messages: a window on this thread talks with a window on
// another thread, which answers one send with a send of its own and a post, as the manager protocols
// do; the recording says which came how.
#include <windows.h>

#include <gtest/gtest.h>

#include "testing/support/MessageRecorder.h"
#include "testing/support/Pump.h"
#include "testing/support/WindowThread.h"

namespace {

using pltest::ExpectedMessage;
using pltest::kLParam;
using pltest::kOptional;
using pltest::kPosted;
using pltest::kSent;
using pltest::kWParam;

const UINT kAsk = WM_APP + 1;     // to the peer window: wParam is a number
const UINT kNotice = WM_APP + 2;  // the peer's send back, while the ask is still running: wParam + 1
const UINT kDone = WM_APP + 3;    // the peer's post afterwards: wParam + 2, lParam the peer's window
const wchar_t kClass[] = L"PLTestSupportSequenceWindow";

// The peer's window: answers an ask with a send back (while the ask still runs) and then a post.
bool AnswerAsks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != kAsk) return false;
    const HWND asker = reinterpret_cast<HWND>(lParam);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(asker, kNotice, wParam + 1, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    PostMessageW(asker, kDone, wParam + 2, reinterpret_cast<LPARAM>(window));
    *result = 1;
    return true;
}

HWND MakeWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class MessageRecorderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nullptr, own_) << GetLastError(); }
    void TearDown() override { DestroyWindow(own_); }

    // Asks the peer with the number and serves this thread until its post came.
    void Ask(pltest::MessageRecorder& recorder, WPARAM number) {
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(peer_.Window(), kAsk, number, reinterpret_cast<LPARAM>(own_), SMTO_ABORTIFHUNG,
                                        5000, &answer));
        ASSERT_TRUE(pltest::PumpUntil([&] {
            for (const pltest::SeenMessage& seen : recorder.Seen()) {
                if (seen.message == kDone) return true;
            }
            return false;
        }));
    }

    HWND own_ = MakeWindow();
    pltest::WindowThread peer_{L"PLTestSupportSequencePeer", L"", WS_POPUP, nullptr, &AnswerAsks};
};

TEST_F(MessageRecorderTest, ASendAnsweredWithASendAndAPostIsRecordedInOrderWithHowEachCame) {
    pltest::MessageRecorder recorder(own_);
    ASSERT_TRUE(recorder.Recording());
    PostMessageW(own_, WM_APP + 9, 0, 0);  // a message before the scenario, taken by the first pump
    pltest::PumpPending();
    recorder.Clear();

    Ask(recorder, 40);
    const ExpectedMessage scenario[] = {
        {kNotice, kSent | kWParam, 41, 0},
        {kDone, kPosted | kWParam | kLParam, 42, static_cast<std::int64_t>(reinterpret_cast<LONG_PTR>(peer_.Window()))},
    };
    PL_EXPECT_MESSAGES(scenario, recorder.Seen());
}

TEST_F(MessageRecorderTest, AWrongTableFailsWithTheFirstDifference) {
    pltest::MessageRecorder recorder(own_);
    Ask(recorder, 1);
    const ExpectedMessage wrongNumber[] = {
        {kNotice, kSent | kWParam, 99, 0},
        {kDone, kPosted, 0, 0},
    };
    const std::string report = pltest::CompareMessages(wrongNumber, recorder.Seen());
    EXPECT_EQ(0u, report.find("row 0 (WM_APP+2) does not match message 0: wParam 0x2, not 0x63")) << report;

    const ExpectedMessage postedNotice[] = {{kNotice, kPosted, 0, 0}, {kDone, kPosted, 0, 0}};
    EXPECT_NE(std::string::npos,
              pltest::CompareMessages(postedNotice, recorder.Seen()).find("it came sent, not posted"));
}

TEST_F(MessageRecorderTest, TwoRecordersOfOneThreadEachSeeTheirWindowOnce) {
    const HWND second = MakeWindow();
    {
        pltest::MessageRecorder first(own_);
        pltest::MessageRecorder other(second, kAsk, kDone);
        SendMessageW(own_, kNotice, 1, 0);
        PostMessageW(second, kDone, 2, 0);
        PostMessageW(second, WM_USER, 0, 0);  // outside the second recorder's range
        pltest::PumpPending();
        const ExpectedMessage toFirst[] = {{kNotice, kSent | kWParam, 1, 0}};
        const ExpectedMessage toSecond[] = {{kDone, kPosted | kWParam, 2, 0}};
        PL_EXPECT_MESSAGES(toFirst, first.Seen());
        PL_EXPECT_MESSAGES(toSecond, other.Seen());
    }
    pltest::MessageRecorder after(own_);  // the hooks were removed with the last recorder and come back
    EXPECT_TRUE(after.Recording());
    SendMessageW(own_, kNotice, 3, 0);
    const ExpectedMessage again[] = {{kNotice, kSent | kWParam | kOptional, 3, 0}, {kNotice, kSent, 0, 0}};
    const std::string report = pltest::CompareMessages(again, after.Seen());
    EXPECT_EQ("row 1 (WM_APP+2) is missing: nothing more was seen", report.substr(0, report.find('\n')));
    DestroyWindow(second);
}

}  // namespace
