#include "common/framework/Window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

const wchar_t kClassName[] = L"PLFrameworkTestWindow";
const UINT kPing = WM_APP + 1;
const UINT kPong = WM_APP + 2;
const UINT kThrow = WM_APP + 3;

class RecordingWindow : public pl::WindowBase {
public:
    bool handleKnownAtNcCreate = false;
    bool failCreate = false;
    int finalMessages = 0;
    HWND handleAtFinalMessage = reinterpret_cast<HWND>(1);
    int* destructions = nullptr;

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        switch (message) {
        case WM_NCCREATE:
            handleKnownAtNcCreate = Handle() == window && FromHandle(window) == this;
            return false;  // DefWindowProc sets the title
        case WM_CREATE:
            if (!failCreate) return false;
            result = -1;
            return true;
        case kPing:
            result = 1000 + static_cast<LRESULT>(wParam);
            return true;
        case kThrow:
            throw std::runtime_error("handler failure");
        default:
            return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
    }
    void OnFinalMessage(HWND) override {
        ++finalMessages;
        handleAtFinalMessage = Handle();
    }
};

// Extends the map of its base: handles one message more and leaves the rest to it.
class ExtendedWindow : public RecordingWindow {
public:
    ~ExtendedWindow() override {
        if (destructions) ++*destructions;
    }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == kPong) {
            result = 2000;
            return true;
        }
        return RecordingWindow::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pl::WindowBase::RegisterWindowClass(kClassName)); }
};

TEST_F(WindowTest, ObjectReceivesMessagesFromNcCreateAndDerivedMapsExtendTheBase) {
    ExtendedWindow window;
    const HWND handle = window.Create(kClassName, L"Recording", WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(handle, window.Handle());
    EXPECT_TRUE(window.handleKnownAtNcCreate);
    EXPECT_EQ(&window, pl::WindowBase::FromHandle(handle));

    EXPECT_EQ(1007, SendMessageW(handle, kPing, 7, 0));
    EXPECT_EQ(2000, SendMessageW(handle, kPong, 0, 0));
    // Unhandled messages reach DefWindowProc.
    wchar_t title[32] = {};
    GetWindowTextW(handle, title, 32);
    EXPECT_STREQ(L"Recording", title);
    EXPECT_EQ(nullptr, window.Create(kClassName, L"second", WS_OVERLAPPEDWINDOW));  // one window per object
}

TEST_F(WindowTest, DestroyEndsWithOneFinalMessageAndNoHandle) {
    RecordingWindow window;
    const HWND handle = window.Create(kClassName, L"", WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(window.Destroy());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(1, window.finalMessages);
    EXPECT_EQ(nullptr, window.handleAtFinalMessage);
    EXPECT_EQ(nullptr, window.Handle());
    EXPECT_EQ(nullptr, pl::WindowBase::FromHandle(handle));
    EXPECT_FALSE(window.Destroy());
    // The object can take a new window afterwards.
    EXPECT_NE(nullptr, window.Create(kClassName, L"", WS_OVERLAPPEDWINDOW));
}

TEST_F(WindowTest, DeletingTheObjectDestroysItsWindowWithoutCallingTheGoneObject) {
    int destructions = 0;
    auto* window = new ExtendedWindow;
    window->destructions = &destructions;
    const HWND handle = window->Create(kClassName, L"", WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, handle);
    delete window;  // WM_DESTROY and WM_NCDESTROY must not reach the destroyed object
    EXPECT_EQ(1, destructions);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowTest, ThrowingHandlerIsAnsweredWithZeroAndTheWindowGoesOn) {
    RecordingWindow window;
    const HWND handle = window.Create(kClassName, L"", WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(0, SendMessageW(handle, kThrow, 0, 0));
    EXPECT_EQ(1001, SendMessageW(handle, kPing, 1, 0));
}

TEST_F(WindowTest, CreationRefusedByWmCreateFailsAndFinishesTheObject) {
    RecordingWindow window;
    window.failCreate = true;
    EXPECT_EQ(nullptr, window.Create(kClassName, L"", WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(nullptr, window.Handle());
    EXPECT_EQ(1, window.finalMessages);
}

TEST_F(WindowTest, RegistrationIsRepeatableAndForeignWindowsHaveNoObject) {
    EXPECT_TRUE(pl::WindowBase::RegisterWindowClass(kClassName));
    EXPECT_EQ(nullptr, pl::WindowBase::FromHandle(GetDesktopWindow()));
    EXPECT_EQ(nullptr, pl::WindowBase::FromHandle(nullptr));

    // A class of the same name with another window procedure is replaced by ours.
    const wchar_t kTakenName[] = L"PLFrameworkTestTaken";
    WNDCLASSEXW foreign = {};
    foreign.cbSize = sizeof foreign;
    foreign.lpfnWndProc = DefWindowProcW;
    foreign.hInstance = GetModuleHandleW(nullptr);
    foreign.lpszClassName = kTakenName;
    ASSERT_NE(0, RegisterClassExW(&foreign));
    ASSERT_TRUE(pl::WindowBase::RegisterWindowClass(kTakenName));
    RecordingWindow window;
    const HWND handle = window.Create(kTakenName, L"", WS_OVERLAPPEDWINDOW);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(1002, SendMessageW(handle, kPing, 2, 0));
}

}  // namespace
