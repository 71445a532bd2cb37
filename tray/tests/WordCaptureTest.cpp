// The dictionary's capture of the word at a screen point: the real word-capture component beside the
// test program for 32-bit windows (of this process and of a target program), a stand-in companion
// window for a 64-bit target program, and the outside translator's window that is never read.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/resident/CaptureComponent.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"
#include "testing/programfolder/ProgramFolder.h"
#include "tray/ComponentObjects.h"
#include "tray/WordCapture.h"

namespace pl {
namespace {

const wchar_t kText[] = L"The grey heron stood still";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The screen point on the character at index of an edit control (of any process).
POINT PointOf(HWND edit, int index) {
    const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
    POINT point = {static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 4};
    ClientToScreen(edit, &point);
    return point;
}

// A top-level window of the given class with an edit control holding kText, in this process.
class LocalWindow {
public:
    explicit LocalWindow(const wchar_t* className) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);
        frame = CreateWindowExW(0, className, L"capture frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 200,
                                nullptr, nullptr, nullptr, nullptr);
        edit = CreateWindowExW(0, L"EDIT", kText, WS_CHILD | WS_VISIBLE, 0, 0, 480, 40, frame, nullptr, nullptr,
                               nullptr);
    }
    ~LocalWindow() { DestroyWindow(frame); }
    HWND frame = nullptr;
    HWND edit = nullptr;
};

// A target program of the given tree with its edit control holding kText.
class TargetProgram {
public:
    TargetProgram(const std::wstring& folder, const wchar_t* title) {
        if (!process.Start(folder + L"pl_target_window.exe", std::wstring(L"\"") + title + L"\" plain \"" + kText + L"\"")) {
            return;
        }
        const HWND frame = pltest::WaitForProcessWindow(process.Id(), L"PLTargetWindow", title, 10000);
        if (frame) pltest::PumpUntil([&] { return (edit = GetWindow(frame, GW_CHILD)) != nullptr; }, 5000);
        frame_ = frame;
    }
    ~TargetProgram() {
        if (frame_) PostMessageW(frame_, WM_CLOSE, 0, 0);
        process.WaitForExit(10000);
    }
    pltest::ChildProcess process;
    HWND edit = nullptr;

private:
    HWND frame_ = nullptr;
};

class WordCaptureTest : public ::testing::Test {
protected:
    WordCaptureTest() : capture(component, capturedWord) {
        capture.SetErrorBox([this](const std::wstring& text) { boxes.push_back(text); });
    }

    CaptureComponent component;
    std::wstring capturedWord;
    WordCapture capture;
    std::vector<std::wstring> boxes;
};

TEST_F(WordCaptureTest, TheLastTextPresentInTheComponentsResultIsTheAnswer) {
    ASSERT_TRUE(component.Load());
    TargetProgram target(pltest::TestBinFolder(), L"capture target");
    ASSERT_NE(nullptr, target.edit);
    const POINT grey = PointOf(target.edit, 4);
    const POINT heron = PointOf(target.edit, 10);
    const POINT heronStart = PointOf(target.edit, 9);
    const POINT stood = PointOf(target.edit, 15);
    struct Case {
        const char* what;
        POINT point, point2;
        int count;
        bool word;
        int countFlag;
        const wchar_t* expected;
    } cases[] = {
        {"the word alone", heron, heron, 10, true, 0, L"heron"},
        // The word and the text between two points: the second text (before the point) is null.
        {"a second point", grey, stood, 10, true, 0, L"grey heron "},
        {"the text before the point", heronStart, heronStart, 100, true, 1, L"The grey "},
        {"nothing asked for", heron, heron, 10, false, 0, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, capture.CaptureTextAtPoint(target.edit, c.point, c.point2, c.count, c.word, c.countFlag))
            << c.what;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WordCaptureTest, TheOutsideTranslatorsWindowIsNeverRead) {
    ASSERT_TRUE(component.Load());
    LocalWindow translator(wire::peer::kTranslatorClass);
    LocalWindow other(L"PLCaptureOtherFrame");
    // The class is compared without regard to case; a window of any other class is read.
    LocalWindow translatorOtherCase(L"PENLARK TOLVANE CLASS");
    EXPECT_EQ(L"", capture.CaptureTextAtPoint(translator.edit, PointOf(translator.edit, 10), PointOf(translator.edit, 10),
                                              10, true, 0));
    EXPECT_EQ(L"", capture.CaptureTextAtPoint(translatorOtherCase.edit, PointOf(translatorOtherCase.edit, 10),
                                              PointOf(translatorOtherCase.edit, 10), 10, true, 0));
    EXPECT_EQ(L"heron",
              capture.CaptureTextAtPoint(other.edit, PointOf(other.edit, 10), PointOf(other.edit, 10), 10, true, 0));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WordCaptureTest, ALibraryWithoutItsCaptureObjectIsACaptureErrorForTheUser) {
    // Not loaded: the library makes request objects, but the capture object is missing.
    LocalWindow window(L"PLCaptureFrame");
    EXPECT_EQ(L"", capture.CaptureTextAtPoint(window.edit, PointOf(window.edit, 10), PointOf(window.edit, 10), 10, true, 0));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"Quill: Internal Capture Error '' occured (source = '')", boxes[0]) << Narrow(boxes[0]);
}

// The 64-bit companion as the capture meets it: a window titled "PlTrayWnd64" on a thread of its own
// that answers 1296 with the word as PLCD_CAPTURED_WORD to a receiver, during the send, when it has one.
class CompanionStandIn {
public:
    explicit CompanionStandIn(HWND receiver) : receiver_(receiver) {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this] { Run(); });
        WaitForSingleObject(ready_, 10000);
    }
    ~CompanionStandIn() {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
        CloseHandle(ready_);
    }
    std::atomic<int> requests{0};
    std::wstring answer;  // empty: nothing is sent back
    WPARAM lastTarget = 0;
    LPARAM lastPoint = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        CompanionStandIn* self = reinterpret_cast<CompanionStandIn*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == wire::tray64::WM_PL_TRAY64_CAPTURE_TEXT && self) {
            self->lastTarget = wParam;
            self->lastPoint = lParam;
            ++self->requests;
            if (!self->answer.empty()) {
                SendCopyDataString(self->receiver_, window, wire::manager::PLCD_CAPTURED_WORD, self->answer, 2000);
            }
            return 1;
        }
        if (message == WM_CLOSE) {
            DestroyWindow(window);
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void Run() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.lpszClassName = L"PLCompanionCaptureStandIn";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, wire::peer::kTray64Title, 0, 0, 0, 0, 0, nullptr,
                                  nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetEvent(ready_);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }

    HWND receiver_;
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    std::thread thread_;
};

// The manager's part in it: the captured word packet stored where the capture reads it.
std::wstring* g_capturedWord = nullptr;
LRESULT CALLBACK ReceiverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData == wire::manager::PLCD_CAPTURED_WORD && g_capturedWord) {
            g_capturedWord->assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
            if (!g_capturedWord->empty() && g_capturedWord->back() == L'\0') g_capturedWord->pop_back();
        }
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(WordCaptureTest, AWordInA64BitApplicationComesFromTheCompanionAndNeverFromAnEarlierClick) {
    TargetProgram target(pltest::Win64BinFolder(), L"capture target 64");
    ASSERT_NE(nullptr, target.edit);
    const POINT point = {70000, 30};  // cut to 16 bits on its way
    // No companion: nothing, and no box.
    capturedWord = L"stale";
    EXPECT_EQ(L"", capture.CaptureTextAtPoint(target.edit, point, point, 10, true, 0));

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &ReceiverProcedure;
    windowClass.lpszClassName = L"PLCaptureReceiver";
    RegisterClassW(&windowClass);
    const HWND receiver = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          nullptr, nullptr);
    g_capturedWord = &capturedWord;
    {
        CompanionStandIn companion(receiver);
        companion.answer = L"heron";
        EXPECT_EQ(L"heron", capture.CaptureTextAtPoint(target.edit, point, point, 10, true, 0));
        EXPECT_EQ(1, companion.requests.load());
        EXPECT_EQ(reinterpret_cast<WPARAM>(target.edit), companion.lastTarget);
        EXPECT_EQ(MAKELPARAM(70000, 30), companion.lastPoint);
        // The companion finds nothing the next time: the earlier word does not stand in for it.
        companion.answer.clear();
        EXPECT_EQ(L"", capture.CaptureTextAtPoint(target.edit, point, point, 10, true, 0));
        EXPECT_EQ(2, companion.requests.load());
    }
    g_capturedWord = nullptr;
    DestroyWindow(receiver);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace pl
