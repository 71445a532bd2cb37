// The focus-window object in this process, with the editor server of this process on a fake engine
// and a stand-in manager window: the target disabled while the editor is open and given back when it
// closes (rejected, or accepted after the result went in), when the editor does not open, and when the
// editor server goes away with or without saying so; the registry forgetting each ended object.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/proxy/PLEngineServerProxy.h"
#include "common/textdoc/TextDocHandler.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFocusWndObject.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "hook/tests/HookTestSupport.h"
#include "testing/proxypeer/FakeEnrichment.h"

namespace hooktest {
namespace {

using namespace pl::wire;

const DWORD kDeadlineMs = 10000;

std::vector<BYTE> g_keys;  // the virtual keys the text document handler pressed (down and up)
bool g_passKeysOn = false;

void WINAPI RecordKey(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
    g_keys.push_back(virtualKey);
    if (g_passKeysOn) keybd_event(virtualKey, scanCode, flags, extraInfo);
}

// Whether a step of ours was serving the thread's messages when this window got one.
bool g_sawWorkScope = false;
LRESULT CALLBACK ProbeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        g_sawWorkScope = pl::HookWorkScope::Active();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class FocusWndObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        previousCreator_ = pl::PLEngineServerProxy::SetEngineCreatorForTesting(&pltest::CreateFakeEngine);
        engine_ = pltest::FakeEnrichment::Create();
        pltest::SetNextFakeEngine(engine_);
        server_.reset(new pl::PLEngineServerProxy);
        ASSERT_TRUE(server_->CreateHiddenWindow());
        serverWindow_ = FindWindowW(peer::kServerProxyClass, nullptr);
        ASSERT_NE(nullptr, serverWindow_);
        g_keys.clear();
        g_passKeysOn = false;
        previousKeys_ = pl::TextDocHandler::SetKeyEventForTesting(&RecordKey);
        frame_ = CreateWindowExW(0, L"STATIC", L"focus window test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400,
                                 200, nullptr, nullptr, nullptr, nullptr);
        target_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 380, 150, frame_,
                                  nullptr, nullptr, nullptr);
        SetForegroundWindow(frame_);
        SetFocus(target_);
        ASSERT_TRUE(pltest::PumpUntil([&] { return GetFocus() == target_; }, kDeadlineMs));
        pl::HookProcess().fbAllowedHere = true;
    }
    void TearDown() override {
        pltest::PumpUntil([] { return pl::HookFocusWndObject::Count() == 0; }, kDeadlineMs);
        DestroyWindow(frame_);
        pl::TextDocHandler::SetKeyEventForTesting(previousKeys_);
        server_.reset();
        pltest::SetNextFakeEngine(nullptr);
        pl::PLEngineServerProxy::SetEngineCreatorForTesting(previousCreator_);
        if (engine_) engine_->Release();
        CoUninitialize();
    }
    HWND ObjectWindow() {
        pl::HookFocusWndObject* object = pl::HookFocusWndObject::Find(target_);
        return object ? object->Handle() : nullptr;
    }
    // The object is gone and the target is the user's again.
    void ExpectTargetGivenBack() {
        EXPECT_TRUE(pltest::PumpUntil([] { return pl::HookFocusWndObject::Count() == 0; }, kDeadlineMs))
            << "the object stayed registered";
        EXPECT_FALSE(pl::HookFocusWndObject::IsEditorOpenFor(target_));
        EXPECT_TRUE(IsWindowEnabled(target_)) << "the target stayed disabled";
        EXPECT_EQ(target_, GetFocus());
    }

    StandInManager manager_;
    pltest::FakeEnrichment* engine_ = nullptr;
    std::unique_ptr<pl::PLEngineServerProxy> server_;
    HWND serverWindow_ = nullptr;
    pl::PLEngineServerProxy::EngineCreator previousCreator_ = nullptr;
    pl::TextDocHandler::KeyEventFn previousKeys_ = nullptr;
    HWND frame_ = nullptr;
    HWND target_ = nullptr;
};

TEST_F(FocusWndObjectTest, TheTargetIsDisabledWhileTheEditorIsOpenAndARejectGivesItBack) {
    // What waits in the queue is served before the editor opens, with the hook standing aside.
    WNDCLASSW probeClass = {};
    probeClass.lpfnWndProc = &ProbeProcedure;
    probeClass.lpszClassName = L"PLFocusWndProbe";
    RegisterClassW(&probeClass);
    const HWND probe = CreateWindowExW(0, L"PLFocusWndProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    g_sawWorkScope = false;
    PostMessageW(probe, WM_APP, 0, 0);

    ASSERT_TRUE(pl::HookFocusWndObject::CheckText(target_, L"I recieve letters."));
    DestroyWindow(probe);
    EXPECT_TRUE(g_sawWorkScope);
    ASSERT_EQ(1u, engine_->checks.size());
    EXPECT_EQ(L"I recieve letters.", engine_->checks[0].text);
    EXPECT_EQ(frame_, engine_->checks[0].parent) << "the editor's owner is the target's top window";
    EXPECT_TRUE(pl::HookFocusWndObject::IsEditorOpenFor(target_));
    EXPECT_FALSE(IsWindowEnabled(target_));
    // A text document has no next part.
    const HWND object = ObjectWindow();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(FALSE, SendMessageW(object, engine::WM_PL_IS_NEXT_DOC_TEXT, 0, 0));
    EXPECT_EQ(0, SendMessageW(object, engine::WM_PL_CHECK_NEXT_DOC_TEXT, 0, 0));

    // The engine's close comes through the server and the client proxy.
    SendMessageW(serverWindow_, engine::WM_PL_EDITOR_CLOSED, 2, 0);
    ExpectTargetGivenBack();
    EXPECT_EQ((std::vector<BYTE>{VK_RIGHT, VK_RIGHT}), g_keys) << "the selection collapses once";
    EXPECT_TRUE(pl::HookProcess().fbAllowedHere);
}

TEST_F(FocusWndObjectTest, AnAcceptedResultGoesInAndTheUsersClipboardComesBackWithoutTheKeyUp) {
    ASSERT_TRUE(PutUserClipboard());
    const ClipboardSnapshot user = TakeClipboardSnapshot();
    SetWindowTextW(target_, L"I recieve letters.");
    SendMessageW(target_, EM_SETSEL, 0, -1);
    ASSERT_TRUE(pl::HookFocusWndObject::CheckText(target_, L"I recieve letters."));
    engine_->editorText = L"I receive letters.";
    g_passKeysOn = true;
    SendMessageW(serverWindow_, engine::WM_PL_APPLY_CHANGES, 0, 0);
    EXPECT_TRUE(pltest::PumpUntil(
        [&] {
            wchar_t text[64] = {};
            GetWindowTextW(target_, text, 64);
            return std::wstring(text) == L"I receive letters.";
        },
        kDeadlineMs));
    // No hook of this process sees the paste's key-up: the keeper's watchdog gives the clipboard back.
    EXPECT_TRUE(pltest::PumpUntil([&] { return TakeClipboardSnapshot() == user; }, kDeadlineMs))
        << "the user's clipboard was " << Describe(user) << "; now " << Describe(TakeClipboardSnapshot());
    g_keys.clear();
    SendMessageW(serverWindow_, engine::WM_PL_EDITOR_CLOSED, 1, 0);
    ExpectTargetGivenBack();
    EXPECT_TRUE(g_keys.empty()) << "an accepted close presses nothing";
}

TEST_F(FocusWndObjectTest, AnEditorThatDoesNotOpenGivesTheTargetBackAtOnce) {
    server_.reset();
    EXPECT_FALSE(pl::HookFocusWndObject::CheckText(target_, L"I recieve letters."));
    ExpectTargetGivenBack();
}

TEST_F(FocusWndObjectTest, AServerThatGoesAwayWhileTheEditorIsOpenGivesTheTargetBack) {
    struct Case {
        const char* name;
        bool saysSo;  // the server's shutdown tells the client; else its window just vanishes
    } cases[] = {{"server shut down", true}, {"server window gone", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pl::HookProcess().fbAllowedHere = true;
        ASSERT_TRUE(pl::HookFocusWndObject::CheckText(target_, L"I recieve letters."));
        ASSERT_FALSE(IsWindowEnabled(target_));
        if (c.saysSo) {
            server_.reset();
        } else {
            DestroyWindow(serverWindow_);
        }
        ExpectTargetGivenBack();
        EXPECT_FALSE(pl::HookProcess().fbAllowedHere) << "no floating button after the server's end";
        // The next case's server.
        server_.reset();
        engine_->Release();
        engine_ = pltest::FakeEnrichment::Create();
        pltest::SetNextFakeEngine(engine_);
        server_.reset(new pl::PLEngineServerProxy);
        ASSERT_TRUE(server_->CreateHiddenWindow());
        serverWindow_ = FindWindowW(peer::kServerProxyClass, nullptr);
    }
}

}  // namespace
}  // namespace hooktest
