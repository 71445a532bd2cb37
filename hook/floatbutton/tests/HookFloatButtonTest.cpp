// The hook library's floating button in this process, on a fake browser (Wine shows no pages): a real
// edit control of 400 pixels in a frame of the test's thread takes the focus, the focus-window object
// is the button's callback window, and a stand-in manager window ("How to use Penlark") records what
// reaches the resident program. The page's window.external is called as the page's script would.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/floatbutton/FloatButtonHtmlWindow.h"
#include "common/floatbutton/FloatButtonScriptExternal.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookFeatures.h"
#include "hook/HookFocusWndObject.h"
#include "hook/HookProcess.h"
#include "hook/floatbutton/HookFloatButton.h"
#include "hook/tests/HookTestSupport.h"
#include "common/floatbutton/tests/FloatButtonTestPage.h"
#include "testing/fakebrowser/FakeBrowser.h"
#include "testing/logobserver/LogObserver.h"
#include "testing/support/Pump.h"

namespace hooktest {
namespace {

using namespace pl::wire;
namespace fb = pl::wire::floatingbutton;
namespace focus = pl::wire::focuswindow;

const DWORD kDeadlineMs = 10000;

RECT WindowRectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }


class HookFloatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(pl::CreateRegistryKey(HKEY_CURRENT_USER, pl::kProductKey));
        ASSERT_TRUE(pl::StoreRegistryDword(HKEY_CURRENT_USER, pl::kProductKey, L"ShortCutID", 113));
        pl::HookFloatButtonSettings settings;
        settings.pageFolder = pltest::WriteFloatButtonTestPage(L"pl_hookbutton_");
        // The key press is recorded with what the manager had received by then.
        settings.services.pressKey = [this](BYTE key) {
            keys_.push_back(key);
            targetsBeforeKey_ = manager_.Count(manager::WM_PL_FB_TARGET_WND);
        };
        pl::SetHookFloatButtonSettings(settings);
        frame_ = CreateWindowExW(0, L"STATIC", L"hook button test", WS_POPUP | WS_VISIBLE, 100, 200, 400, 120, nullptr,
                                 nullptr, nullptr, nullptr);
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 60, frame_, nullptr, nullptr, nullptr);
        other_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 80, 200, 30, frame_, nullptr, nullptr,
                                 nullptr);
        SetForegroundWindow(frame_);
        SetFocus(edit_);
        ASSERT_TRUE(pltest::PumpUntil([&] { return GetFocus() == edit_; }, kDeadlineMs));
        pl::HookProcess().fbAllowedHere = true;
        pl::HookProcess().focus = edit_;
    }
    void TearDown() override {
        pl::HookFocusWndObject::CloseFocusFloatingButton();
        pltest::PumpUntil([] { return pl::HookFocusWndObject::Count() == 0; }, kDeadlineMs);
        DestroyWindow(frame_);
        pl::HookFocusWndObject::SetQuestionBox(nullptr);
        pl::SetHookFloatButtonSettings(pl::HookFloatButtonSettings());
        pl::HookProcess().focus = nullptr;
        pl::HookProcess().fbAllowedHere = true;
        CoUninitialize();
    }

    // Shows the focus window's button through the key order's entry and lets its page load.
    HWND ShowAndLoad() {
        pl::ShowFloatingButtonForFocus();
        object_ = pl::HookFocusWndObject::Find(edit_);
        EXPECT_NE(object_, nullptr);
        if (!object_) return nullptr;
        const HWND window = object_->ButtonWindow();
        EXPECT_TRUE(IsWindow(window));
        EXPECT_TRUE(browsers_.Last().Complete());  // the blank document, into which the page is written
        EXPECT_TRUE(browsers_.Last().Complete());  // the page
        return window;
    }

    bool ObjectEnded() {
        return pltest::PumpUntil([&] { return pl::HookFocusWndObject::Find(edit_) == nullptr; }, kDeadlineMs);
    }

    pltest::FakeBrowserInstaller browsers_;
    StandInManager manager_;
    HWND frame_ = nullptr;
    HWND edit_ = nullptr;
    HWND other_ = nullptr;
    pl::HookFocusWndObject* object_ = nullptr;
    std::vector<BYTE> keys_;
    int targetsBeforeKey_ = -1;
};

// Inside the application the window is there at once, visible but without size, the focus stays in
// the control; the loaded page places it over the control's top-right corner.
TEST_F(HookFloatButtonTest, ShownBesideTheFocusedControl) {
    pl::ShowFloatingButtonForFocus();
    object_ = pl::HookFocusWndObject::Find(edit_);
    ASSERT_NE(object_, nullptr);
    const HWND window = object_->ButtonWindow();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(object_->FloatingButton()->Target(), edit_);
    EXPECT_EQ(pl::GetWindowClassName(window), L"Penlark class");
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(GetFocus(), edit_);
    const RECT empty = {0, 0, 0, 0};
    EXPECT_TRUE(SameRect(WindowRectOf(window), empty)) << Describe(WindowRectOf(window));

    // A second request for the same control does nothing.
    pl::ShowFloatingButtonForFocus();
    EXPECT_EQ(object_->ButtonWindow(), window);
    EXPECT_EQ(browsers_.Created(), 1u);

    ASSERT_TRUE(browsers_.Last().Complete());
    ASSERT_TRUE(browsers_.Last().Complete());
    EXPECT_TRUE(SameRect(WindowRectOf(window), {423, 165, 485, 204})) << Describe(WindowRectOf(window));
    EXPECT_EQ(GetForegroundWindow(), frame_);
    ASSERT_TRUE(pltest::PumpUntil([&] { return manager_.Count(manager::WM_PL_FB_CREATED) == 1; }, kDeadlineMs));
    EXPECT_EQ(reinterpret_cast<HWND>(manager_.Last(manager::WM_PL_FB_CREATED)->wParam), window);

    // The manager's flash request is not for this button.
    browsers_.Last().Record().answerEveryFunction = true;
    EXPECT_EQ(0, SendMessageW(window, fb::WM_PL_FB_FLASH_ERROR, 1, 1));
    EXPECT_TRUE(browsers_.Last().Record().scriptCalls.empty());
}

TEST_F(HookFloatButtonTest, NoButtonWhereSwitchedOff) {
    pl::HookProcess().fbAllowedHere = false;
    pl::ShowFloatingButtonForFocus();
    EXPECT_EQ(pl::HookFocusWndObject::Find(edit_), nullptr);
    EXPECT_EQ(browsers_.Created(), 0u);
}

// The page's size, and the browser filling the button.
TEST_F(HookFloatButtonTest, PageSizeMovesTheButtonAndTheBrowserFillsIt) {
    const HWND window = ShowAndLoad();
    ASSERT_TRUE(window);
    struct Case {
        LPARAM size;
        RECT rect;
    };
    const Case cases[] = {
        {MAKELPARAM(80, 40), {405, 165, 485, 205}},
        {MAKELPARAM(0, 0), {423, 165, 485, 204}},
        {MAKELPARAM(0, 50), {423, 165, 485, 204}},
    };
    for (const Case& c : cases) {
        SendMessageW(window, fb::WM_PL_FB_SET_SIZE, 0, c.size);
        EXPECT_TRUE(SameRect(WindowRectOf(window), c.rect)) << Describe(WindowRectOf(window));
        RECT client = {};
        GetClientRect(window, &client);
        EXPECT_TRUE(SameRect(browsers_.Last().LastResize(), client)) << Describe(browsers_.Last().LastResize());
    }
}

TEST_F(HookFloatButtonTest, FollowsTheControlWhenItsWindowMoves) {
    const HWND window = ShowAndLoad();
    ASSERT_TRUE(window);
    MoveWindow(frame_, 150, 300, 400, 120, TRUE);
    MoveWindow(edit_, 0, 0, 300, 60, TRUE);
    EXPECT_TRUE(SameRect(WindowRectOf(window), {373, 265, 435, 304})) << Describe(WindowRectOf(window));
}

// What closes the button: each case on a fresh button; 1148 reaches the object, which ends.
TEST_F(HookFloatButtonTest, ClosesWhenTheControlIsLeft) {
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"another window of the thread closes",
         [this] {
             HWND dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
             // Only the closing closes the button: a new window of the thread does not.
             pltest::PumpPending();
             EXPECT_TRUE(IsWindow(object_ ? object_->ButtonWindow() : nullptr));
             SendMessageW(dialog, WM_CLOSE, 0, 0);  // the default closing destroys it
         }},
        {"the focus moves to another control", [this] { SetFocus(other_); }},
        {"the thread has no focus window", [] { SetFocus(nullptr); }},
        {"the application is deactivated", [this] { SendMessageW(frame_, WM_ACTIVATEAPP, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(edit_);
        const HWND window = ShowAndLoad();
        ASSERT_TRUE(window);
        // Nothing has asked the button to close yet.
        MSG posted;
        ASSERT_FALSE(PeekMessageW(&posted, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
        c.leave();
        EXPECT_TRUE(ObjectEnded());
        EXPECT_FALSE(IsWindow(window));
    }
}

// The click: the control gets the focus back, the manager learns it (1123: the foreground window and
// the control) before the hot key is pressed, and the object ends.
TEST_F(HookFloatButtonTest, ClickTellsTheManagerTheTargetBeforeTheHotKey) {
    const HWND window = ShowAndLoad();
    ASSERT_TRUE(window);
    manager_.Clear();
    SendMessageW(window, fb::WM_PL_FB_SIMULATE_KEY, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetFocus(), edit_);
    EXPECT_EQ(keys_, std::vector<BYTE>{113});
    EXPECT_EQ(targetsBeforeKey_, 1);
    const ManagerMail* target = manager_.Last(manager::WM_PL_FB_TARGET_WND);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(target->wParam), GetForegroundWindow());
    EXPECT_EQ(reinterpret_cast<HWND>(target->lParam), edit_);
    EXPECT_TRUE(ObjectEnded());
}

// A capture closes the button first, and the object with it.
TEST_F(HookFloatButtonTest, CloseBeforeACaptureEndsTheObject) {
    const HWND window = ShowAndLoad();
    ASSERT_TRUE(window);
    pl::CloseFocusFloatingButton();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(pl::HookFocusWndObject::Find(edit_), nullptr);
    // A new request makes a new object.
    pl::ShowFloatingButtonForFocus();
    EXPECT_NE(pl::HookFocusWndObject::Find(edit_), nullptr);
}

// The user drags the button 30 pixels left; closed, it reports the offset to the object, and the next
// button for the same field comes back there. A field of another size starts at the default place.
TEST_F(HookFloatButtonTest, DraggedOffsetComesBackForTheSameField) {
    HWND window = ShowAndLoad();
    ASSERT_TRUE(window);
    SendMessageW(window, fb::WM_PL_FB_MOUSE_OVER, 0, 0);
    SetWindowPos(window, nullptr, 393, 165, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(window, fb::WM_PL_FB_MOUSE_OUT, 0, 0);
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(ObjectEnded());

    SetFocus(edit_);
    window = ShowAndLoad();
    ASSERT_TRUE(window);
    EXPECT_TRUE(SameRect(WindowRectOf(window), {393, 165, 455, 204})) << Describe(WindowRectOf(window));
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(ObjectEnded());

    SetFocus(edit_);
    MoveWindow(edit_, 0, 0, 300, 60, TRUE);
    window = ShowAndLoad();
    ASSERT_TRUE(window);
    EXPECT_TRUE(SameRect(WindowRectOf(window), {323, 165, 385, 204})) << Describe(WindowRectOf(window));
}

TEST_F(HookFloatButtonTest, OffsetCacheReplacesTheSameFieldAndDropsDeadWindows) {
    const RECT field = {0, 0, 400, 60};
    const RECT otherField = {0, 0, 400, 61};
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    pl::HookFocusWndObject::CacheButtonOffset(gone, 5, field);
    DestroyWindow(gone);
    ::LogObserver observer(GetCurrentProcessId());
    pl::HookFocusWndObject::CacheButtonOffset(edit_, 1, field);
    pl::HookFocusWndObject::CacheButtonOffset(edit_, 2, otherField);
    pl::HookFocusWndObject::CacheButtonOffset(edit_, 3, field);
    EXPECT_TRUE(observer.WaitForMessageContaining(L"Caching fb position for window", 5000));

    pl::HookFocusWndObject* object = pl::HookFocusWndObject::GetOrCreate(edit_);
    int64_t offset = 0;
    EXPECT_TRUE(object->LookupButtonOffset(field, offset));
    EXPECT_EQ(offset, 3);
    EXPECT_TRUE(object->LookupButtonOffset(otherField, offset));
    EXPECT_EQ(offset, 2);
    const RECT shifted = {1, 0, 401, 60};
    EXPECT_FALSE(object->LookupButtonOffset(shifted, offset));
    pl::HookFocusWndObject::RemoveHookFocusWndObject(edit_);
}

// The page's "switch off": the position is reported, the question asked; Yes stops the button in this
// process and sends the executable's name to the manager, No only stops it here, Cancel changes nothing.
TEST_F(HookFloatButtonTest, SwitchOffAsksAndTellsTheManagerOnYes) {
    struct Case {
        int answer;
        bool allowedAfter;
        int namesSent;
    };
    const Case cases[] = {{IDCANCEL, true, 0}, {IDNO, false, 0}, {IDYES, false, 1}};
    const std::wstring exe = pl::FileNamePart(pl::ProcessExecutablePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        pl::HookProcess().fbAllowedHere = true;
        manager_.Clear();
        std::wstring asked;
        UINT type = 0;
        pl::HookFocusWndObject::SetQuestionBox([&](const std::wstring& text, const std::wstring& caption, UINT boxType) {
            asked = caption + L"|" + text;
            type = boxType;
            return c.answer;
        });
        SetFocus(edit_);
        const HWND window = ShowAndLoad();
        ASSERT_TRUE(window);
        SendMessageW(window, fb::WM_PL_FB_DISABLE_SESSION, 0, 0);
        ASSERT_TRUE(ObjectEnded());
        ASSERT_TRUE(pltest::PumpUntil([&] { return !asked.empty(); }, kDeadlineMs));
        EXPECT_EQ(type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNOCANCEL));
        EXPECT_EQ(asked.rfind(L"Close the Penlark Notifier|Do you wish to permanently disable", 0), 0u);
        EXPECT_NE(asked.find(L"on any '" + exe + L"' instance"), std::wstring::npos);
        EXPECT_EQ(pl::HookProcess().fbAllowedHere, c.allowedAfter);
        int names = 0;
        for (const ManagerMail& mail : manager_.Mail()) {
            if (mail.message != WM_COPYDATA || mail.kind != manager::PLCD_DISABLE_FB_APP) continue;
            ++names;
            EXPECT_EQ(mail.text, exe);
            EXPECT_EQ(mail.bytes, (exe.size() + 1) * 2);
        }
        EXPECT_EQ(names, c.namesSent);
    }
}

// With the real browser control (which may be missing, as under Wine without its page engine) a
// request returns at once: either the button is there with its window, or the object gave it up and
// ended, so that no object waits for a button that never reports.
TEST(HookFloatButtonRealBrowser, ARequestNeverLeavesAButtonWithoutWindow) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 100, 200, 400, 60, nullptr, nullptr,
                                      nullptr, nullptr);
    SetForegroundWindow(edit);
    SetFocus(edit);
    ASSERT_TRUE(pltest::PumpUntil([&] { return GetFocus() == edit; }, kDeadlineMs));
    pl::HookProcess().fbAllowedHere = true;
    pl::HookProcess().focus = edit;
    pl::HookFloatButtonSettings settings;
    settings.pageFolder = pltest::WriteFloatButtonTestPage(L"pl_hookbutton_real_");
    pl::SetHookFloatButtonSettings(settings);
    pl::ShowFloatingButtonForFocus();
    pl::HookFocusWndObject* object = pl::HookFocusWndObject::Find(edit);
    if (object) {
        EXPECT_TRUE(object->FloatingButton());
        EXPECT_TRUE(IsWindow(object->ButtonWindow()));
    }
    pl::CloseFocusFloatingButton();
    EXPECT_TRUE(pltest::PumpUntil([&] { return pl::HookFocusWndObject::Find(edit) == nullptr; }, kDeadlineMs));
    DestroyWindow(edit);
    pl::SetHookFloatButtonSettings(pl::HookFloatButtonSettings());
    pl::HookProcess().focus = nullptr;
    CoUninitialize();
}

// The page's window.external: the seven names in any case, one name per call, SetSize's two
// arguments, an unknown name logged and refused; each call reaches the button window as its message.
TEST(HookFloatButtonExternal, NamesArgumentsAndMessages) {
    pl::WindowBase::RegisterWindowClass(L"PLHookButtonRecorder");
    struct Recorder : pl::WindowBase {
        std::vector<std::pair<UINT, LPARAM>> got;
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
            if (message >= WM_USER && message < 0x8000) {
                got.push_back({message, lParam});
                result = 1;
                return true;
            }
            return pl::WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
    } recorder;
    ASSERT_TRUE(recorder.Create(L"PLHookButtonRecorder", L"", WS_POPUP));
    pl::FloatButtonScriptExternal* external = nullptr;
    ASSERT_EQ(S_OK, pl::CreateComInstance<pl::FloatButtonScriptExternal>(IID_IDispatch,
                                                                          reinterpret_cast<void**>(&external)));
    external->Attach(nullptr, recorder.Handle());
    UINT count = 7;
    EXPECT_EQ(S_OK, external->GetTypeInfoCount(&count));
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(E_NOTIMPL, external->GetTypeInfo(0, 0, &info));

    struct Name {
        const wchar_t* name;
        DISPID id;
        UINT message;  // 0: none
    };
    const Name names[] = {
        {L"CaptionMouseDown", 2, 0},
        {L"disablefbsession", 3, fb::WM_PL_FB_DISABLE_SESSION},
        {L"SHOWFBHELP", 4, fb::WM_PL_FB_SHOW_HELP},
        {L"SimulatePLKey", 5, fb::WM_PL_FB_SIMULATE_KEY},
        {L"setSize", 6, 0},
        {L"NotifyMouseOver", 7, fb::WM_PL_FB_MOUSE_OVER},
        {L"notifymouseout", 8, fb::WM_PL_FB_MOUSE_OUT},
    };
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    for (const Name& n : names) {
        SCOPED_TRACE(Narrow(n.name));
        LPOLESTR one[] = {const_cast<LPOLESTR>(n.name)};
        DISPID id = 0;
        ASSERT_EQ(S_OK, external->GetIDsOfNames(IID_NULL, one, 1, 0, &id));
        EXPECT_EQ(id, n.id);
        if (!n.message) continue;
        recorder.got.clear();
        EXPECT_EQ(S_OK, external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
        pltest::PumpPending();
        ASSERT_EQ(recorder.got.size(), 1u);
        EXPECT_EQ(recorder.got[0].first, n.message);
    }

    // Two names at once are refused; an unknown one is logged with its name.
    LPOLESTR two[] = {const_cast<LPOLESTR>(L"SetSize"), const_cast<LPOLESTR>(L"ShowFBHelp")};
    DISPID ids[2] = {};
    EXPECT_EQ(E_UNEXPECTED, external->GetIDsOfNames(IID_NULL, two, 2, 0, ids));
    ::LogObserver observer(GetCurrentProcessId());
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"Unknown")};
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, external->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id));
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(observer.WaitForMessage(L"GetIDsOfNames: Property 'Unknown' doesn't exist!", 5000));

    // SetSize: exactly two arguments (last first), numbers of either kind.
    struct SizeCase {
        UINT arguments;
        HRESULT result;
    };
    VARIANT args[3];
    V_VT(&args[0]) = VT_I4;
    V_I4(&args[0]) = 40;  // height
    V_VT(&args[1]) = VT_R8;
    V_R8(&args[1]) = 80;  // width
    V_VT(&args[2]) = VT_I4;
    V_I4(&args[2]) = 1;
    for (const SizeCase& c : {SizeCase{0, E_INVALIDARG}, SizeCase{1, E_INVALIDARG}, SizeCase{3, E_INVALIDARG},
                              SizeCase{2, S_OK}}) {
        SCOPED_TRACE(c.arguments);
        recorder.got.clear();
        DISPPARAMS params = {args, nullptr, c.arguments, 0};
        EXPECT_EQ(c.result, external->Invoke(6, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
        pltest::PumpPending();
        if (c.result == S_OK) {
            ASSERT_EQ(recorder.got.size(), 1u);
            EXPECT_EQ(recorder.got[0].first, fb::WM_PL_FB_SET_SIZE);
            EXPECT_EQ(recorder.got[0].second, MAKELPARAM(80, 40));
        } else {
            EXPECT_TRUE(recorder.got.empty());
        }
    }
    // Any other id does nothing.
    recorder.got.clear();
    EXPECT_EQ(S_OK, external->Invoke(42, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    pltest::PumpPending();
    EXPECT_TRUE(recorder.got.empty());
    external->Release();
}

}  // namespace
}  // namespace hooktest
