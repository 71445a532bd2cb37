// The generic and dictionary HTML windows as real windows on a fake browser: where they are while their
// page loads and afterwards, their captions, styles and remembered rectangles, the no-connection page,
// the messages they take, and what a second show and a shutdown leave.
#include "engine/toolwindows/GenericHtmlWindow.h"

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/html/PersistWindowPosition.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "engine/toolwindows/DictionaryHtmlWindow.h"
#include "engine/toolwindows/GenericWndScriptExternal.h"
#include "engine/toolwindows/tests/ToolWindowTestSupport.h"

namespace pl {
namespace {

using pltest::FakeBrowser;
using pltest::IsOffScreen;
using pltest::PumpPending;
using pltest::RectOf;
using pltest::SameRect;

const RECT kRect = {60, 80, 460, 380};

class GenericHtmlWindowTest : public ::testing::Test, public pltest::ToolWindowFixture {
protected:
    void SetUp() override {
        pages.Write(L"tool\\index.html", pltest::kToolPageScript);
        window = NewWindow();
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        if (window) window->Shutdown();
    }

    HRESULT ShowFile(const wchar_t* caption = L"Penlark Test", const wchar_t* folder = L"tool",
                     const wchar_t* file = L"index.html", INT64* created = nullptr, const RECT& rect = kRect) {
        Bstr captionText(caption), folderText(folder), fileText(file);
        return window->ShowHtmlFile(0, HandleToWire(engine.Handle()), captionText.Get(), rect, folderText.Get(),
                                    fileText.Get(), created);
    }
    HRESULT ShowAddress(const wchar_t* url) {
        Bstr caption(L"Penlark Test"), address(url);
        return window->ShowUrl(0, HandleToWire(engine.Handle()), caption.Get(), kRect, address.Get(), nullptr);
    }

    ComPtr<pltest::RecordingGenericWindow> window;
};

TEST_F(GenericHtmlWindowTest, WindowWaitsOffScreenForItsPageAndThenTakesItsRectangle) {
    INT64 created = 0;
    ASSERT_HRESULT_SUCCEEDED(ShowFile(L"Penlark Test", L"tool", L"index.html", &created));
    const HWND handle = window->Handle();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(HandleToWire(handle), created);

    wchar_t caption[64] = {};
    GetWindowTextW(handle, caption, 64);
    EXPECT_STREQ(L"Penlark Test", caption);
    wchar_t className[64] = {};
    GetClassNameW(handle, className, 64);
    EXPECT_STREQ(L"Penlark class", className);
    // Same size as its rectangle, right edge at 0, top at 0, until the page is there.
    const RECT waiting = RectOf(handle);
    EXPECT_TRUE(SameRect(RECT{-400, 0, 0, 300}, waiting)) << pltest::Describe(waiting);
    EXPECT_NE(0, GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // The page is the file, with a base element for its folder, written into the blank document.
    ASSERT_EQ(1u, Browser().Navigations().size());
    EXPECT_EQ(L"about:blank", Browser().Navigations()[0].url);

    ASSERT_TRUE(LoadPage());
    ASSERT_EQ(1u, Browser().Record().loadedHtml.size());
    EXPECT_NE(std::wstring::npos,
              Browser().Record().loadedHtml[0].find(L"<base href=\"file://" + pages.Path() + L"tool\\\" />"));
    EXPECT_EQ(std::vector<std::wstring>{L"\"about:blank\""}, CallsTo(L"hidePreloader"));
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(SameRect(kRect, RectOf(handle))) << pltest::Describe(RectOf(handle));
    EXPECT_TRUE(IsWindowVisible(handle));
    // A normal window: a taskbar button, a trimmed system menu and the program's icon.
    EXPECT_EQ(0, GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_NE(0, GetWindowLongW(handle, GWL_STYLE) & WS_SYSMENU);
    const HMENU menu = GetSystemMenu(handle, FALSE);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(menu, SC_MOVE, MF_BYCOMMAND));
    EXPECT_NE(0, SendMessageW(handle, WM_GETICON, ICON_BIG, 0));
}

TEST_F(GenericHtmlWindowTest, PageThatNeverCompletesKeepsTheWindowOffScreen) {
    ASSERT_HRESULT_SUCCEEDED(ShowAddress(L"http://127.0.0.1:9/never"));
    PumpPending();
    EXPECT_TRUE(IsOffScreen(window->Handle()));
    EXPECT_FALSE(window->IsShown());
}

TEST_F(GenericHtmlWindowTest, AbsoluteFileNameIsReadAsItStandsButTheFolderStaysItsBase) {
    pages.Write(L"elsewhere\\page.html", L"var here = 'elsewhere';");
    const std::wstring absolute = pages.Path() + L"elsewhere\\page.html";
    ASSERT_HRESULT_SUCCEEDED(ShowFile(L"Penlark Test", L"tool", absolute.c_str()));
    ASSERT_TRUE(LoadPage());
    ASSERT_EQ(1u, Browser().Record().loadedHtml.size());
    const std::wstring& html = Browser().Record().loadedHtml[0];
    EXPECT_NE(std::wstring::npos, html.find(L"var here = 'elsewhere';"));
    EXPECT_NE(std::wstring::npos, html.find(L"<base href=\"file://" + pages.Path() + L"tool\\\" />"));
}

TEST_F(GenericHtmlWindowTest, MissingPageIsReportedAndNoWindowIsMade) {
    EXPECT_EQ(E_UNEXPECTED, ShowFile(L"Penlark Test", L"tool", L"missing.html"));
    EXPECT_EQ(nullptr, window->Handle());
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ(L"ERROR", host.boxes[0].caption);
    EXPECT_EQ(L"Penlark cannot start due to missing html files.\n\nPlease restart your computer. If the problem "
              L"persists, please reinstall Penlark.",
              host.boxes[0].text);
}

TEST_F(GenericHtmlWindowTest, RememberedWindowTakesItsStoredRectangleAndKeepsItsMinimumSize) {
    pltest::ScopedProductSubKey key(L"ToolTestDlg");
    Bstr name(L"ToolTestDlg");
    ASSERT_HRESULT_SUCCEEDED(window->SetPersistInfo(300, 200, name.Get()));
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    ASSERT_TRUE(LoadPage());
    EXPECT_TRUE(SameRect(kRect, RectOf(window->Handle())));
    // The user moves it and closes it; the next show puts it where it was.
    const RECT moved = {100, 120, 520, 440};
    SetWindowPos(window->Handle(), nullptr, moved.left, moved.top, 420, 320, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, window->Handle());
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    ASSERT_TRUE(LoadPage());
    EXPECT_TRUE(SameRect(moved, RectOf(window->Handle()))) << pltest::Describe(RectOf(window->Handle()));
    // Dragging the left border in past the minimum pushes the right border out.
    RECT dragged = {400, 120, 520, 440};
    SendMessageW(window->Handle(), WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&dragged));
    EXPECT_EQ(700, dragged.right);
}

TEST_F(GenericHtmlWindowTest, MinimumSizeLargerThanTheScreenIsCutToTheWorkArea) {
    pltest::ScopedProductSubKey key(L"ToolTestDlg");
    Bstr name(L"ToolTestDlg");
    ASSERT_HRESULT_SUCCEEDED(window->SetPersistInfo(100000, -20, name.Get()));
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    ASSERT_TRUE(LoadPage());
    const RECT area = GetDesktopWorkArea();
    RECT dragged = {0, 0, 10, 10};
    SendMessageW(window->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&dragged));
    EXPECT_EQ(area.right - area.left, dragged.right);  // not 100000 pixels off to the right
    EXPECT_EQ(10, dragged.bottom);                       // a negative minimum asks for nothing
}

TEST_F(GenericHtmlWindowTest, ToolWindowLeavesTheUsersWindowInFrontWithItsFocus) {
    // The user's application: a window with a focused edit control, in the foreground.
    const HWND user = CreateWindowExW(0, L"STATIC", L"The user's window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400,
                                      300, 200, nullptr, nullptr, nullptr, nullptr);
    const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, user, nullptr, nullptr,
                                      nullptr);
    SetForegroundWindow(user);
    SetFocus(edit);
    ASSERT_TRUE(pltest::PumpUntil([&] { return GetForegroundWindow() == user && GetFocus() == edit; }));

    Bstr caption(L"Penlark Notifier"), html(L"<html><head></head><body>hint</body></html>");
    ASSERT_HRESULT_SUCCEEDED(window->ShowToolWndHtml(0, HandleToWire(engine.Handle()), caption.Get(), kRect, html.Get(),
                                                     nullptr));
    EXPECT_EQ(0, GetWindowLongW(window->Handle(), GWL_STYLE) & WS_SYSMENU);
    ASSERT_TRUE(LoadPage());
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(SameRect(kRect, RectOf(window->Handle())));
    EXPECT_NE(0, GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    PumpPending();
    EXPECT_EQ(user, GetForegroundWindow());
    EXPECT_EQ(edit, GetFocus());
    DestroyWindow(user);
}

TEST_F(GenericHtmlWindowTest, TopmostFlagTakesEffectAtTheNextShow) {
    ASSERT_HRESULT_SUCCEEDED(window->SetTopmost(1));
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    EXPECT_NE(0, GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(GenericHtmlWindowTest, FailedNavigationShowsTheNoConnectionPageOnce) {
    const std::wstring fallback = pages.Path() + L"welcome\\noconnection.html";
    ASSERT_HRESULT_SUCCEEDED(ShowAddress(L"http://127.0.0.1:9/welcome"));
    FakeBrowser& browser = Browser();
    browser.FireNavigateError(browser.TopObject(), L"http://127.0.0.1:9/welcome", L"", 0x800C0005);
    browser.FireDocumentComplete(browser.TopObject(), std::wstring(L"http://127.0.0.1:9/welcome"));
    ASSERT_EQ(2u, browser.Navigations().size());
    EXPECT_EQ(fallback, browser.Navigations()[1].url);
    EXPECT_FALSE(window->IsShown());

    // The fallback page fails as well, its address spelled as the browser spells it: no third navigation,
    // and the window comes on screen with what it has.
    std::wstring spelled = L"file:///" + fallback;
    for (wchar_t& c : spelled) {
        if (c == L'\\') c = L'/';
    }
    browser.FireNavigateError(browser.TopObject(), spelled, L"", 0x800C0005);
    browser.FireDocumentComplete(browser.TopObject(), spelled);
    EXPECT_EQ(2u, browser.Navigations().size());
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(window->NavigationFailed());
}

TEST_F(GenericHtmlWindowTest, SecondFailureInTheSameShowDoesNotFallBackAgain) {
    ASSERT_HRESULT_SUCCEEDED(ShowAddress(L"http://127.0.0.1:9/a"));
    FakeBrowser& browser = Browser();
    browser.FireNavigateError(browser.TopObject(), L"http://127.0.0.1:9/a", L"", 0x800C0005);
    browser.FireDocumentComplete(browser.TopObject(), std::wstring(L"http://127.0.0.1:9/a"));
    ASSERT_EQ(2u, browser.Navigations().size());
    // The fallback page loads, and the page then leads to another address that fails too.
    browser.FireDocumentComplete(browser.TopObject(), std::wstring(L"http://127.0.0.1:9/b"));
    browser.FireNavigateError(browser.TopObject(), L"http://127.0.0.1:9/c", L"", 0x800C0005);
    browser.FireDocumentComplete(browser.TopObject(), std::wstring(L"http://127.0.0.1:9/c"));
    EXPECT_EQ(2u, browser.Navigations().size());
    // A new show may fall back again.
    ASSERT_HRESULT_SUCCEEDED(ShowAddress(L"http://127.0.0.1:9/d"));
    FakeBrowser& next = Browser();
    next.FireNavigateError(next.TopObject(), L"http://127.0.0.1:9/d", L"", 0x800C0005);
    next.FireDocumentComplete(next.TopObject(), std::wstring(L"http://127.0.0.1:9/d"));
    EXPECT_EQ(2u, next.Navigations().size());
}

TEST_F(GenericHtmlWindowTest, FramesDoNotCountAsThePageHavingLoaded) {
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    ASSERT_TRUE(Browser().Complete());  // the blank document; the page is written into it
    FakeBrowser& browser = Browser();
    const ComPtr<IDispatch> frame = browser.NewFrameObject();
    browser.FireDocumentComplete(frame.Get(), std::wstring(L"http://127.0.0.1:9/frame"));
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(CallsTo(L"hidePreloader").empty());
}

TEST_F(GenericHtmlWindowTest, SizeAndConnectionMessagesAndTheClose) {
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    ASSERT_TRUE(LoadPage());
    const HWND handle = window->Handle();
    EXPECT_EQ(1, SendMessageW(handle, wire::generic::WM_PL_SET_SIZE, 0, MAKELONG(300, 200)));
    const RECT resized = RectOf(handle);
    EXPECT_TRUE(SameRect(RECT{kRect.left, kRect.top, kRect.left + 300, kRect.top + 200}, resized))
        << pltest::Describe(resized);

    EXPECT_EQ(1, SendMessageW(handle, wire::generic::WM_PL_TEST_CONNECTION_DONE, 8, 0));  // timed out
    EXPECT_EQ(1, SendMessageW(handle, wire::generic::WM_PL_TEST_CONNECTION_DONE, 0, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"false", L"true"}), CallsTo(L"TestConnectionDone"));

    GenericWndScriptExternal* external = window->ScriptExternal();
    ASSERT_NE(nullptr, external);
    EXPECT_EQ(handle, external->HtmlWindow());
    ComPtr<GenericWndScriptExternal> held(external);  // as the page may hold it
    SendMessageW(handle, wire::WM_PL_CLOSE_WINDOW, 1, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(nullptr, window->ScriptExternal());
    EXPECT_EQ(nullptr, held->HtmlWindow());  // detached: it reaches the closed window no more
}

TEST_F(GenericHtmlWindowTest, EveryShowMakesANewWindowAndShutdownLeavesNone) {
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    const HWND first = window->Handle();
    const ComPtr<GenericWndScriptExternal> firstExternal(window->ScriptExternal());
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(first, window->Handle());
    EXPECT_NE(firstExternal.Get(), window->ScriptExternal());  // a plain window does not keep it
    EXPECT_EQ(S_OK, window->Shutdown());
    EXPECT_EQ(nullptr, window->Handle());
    EXPECT_EQ(nullptr, window->ScriptExternal());
    EXPECT_FALSE(HasBrowser());
    // And it can be shown again.
    ASSERT_HRESULT_SUCCEEDED(ShowFile());
    EXPECT_TRUE(LoadPage());
    EXPECT_TRUE(window->IsShown());
}

TEST_F(GenericHtmlWindowTest, DictionaryKeepsItsWordAcrossShows) {
    IGenericHtmlWindow* made = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CreateComInstance<DictionaryHtmlWindow>(IID_IGenericHtmlWindow, reinterpret_cast<void**>(&made)));
    ComPtr<DictionaryHtmlWindow> dictionary = ComPtr<DictionaryHtmlWindow>::Adopt(static_cast<DictionaryHtmlWindow*>(made));
    ASSERT_HRESULT_SUCCEEDED(dictionary->SetTranslatePhrase(L"kestrel"));
    Bstr caption(L"Penlark Dictionary"), folder(L"tool"), file(L"index.html");
    for (int show = 0; show < 2; ++show) {
        ASSERT_HRESULT_SUCCEEDED(dictionary->ShowHtmlFile(0, HandleToWire(engine.Handle()), caption.Get(), kRect,
                                                          folder.Get(), file.Get(), nullptr));
        ASSERT_TRUE(LoadPage());
        EXPECT_EQ(L"kestrel", Page(L"external.GetTranslatePhrase()")) << "show " << show;
    }
    // Closed by the user, the window lets its external go; the engine gives the word again at its next
    // opening.
    SendMessageW(dictionary->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, dictionary->ScriptExternal());
    dictionary->Shutdown();
}

TEST_F(GenericHtmlWindowTest, WindowIsMadeThroughTheClassFactoryAndCalledByName) {
    ComPtr<IDispatch> object;
    ASSERT_HRESULT_SUCCEEDED(CreateGenericHtmlWindow(IID_IDispatch, object.OutVoid()));
    ComPtr<IGenericHtmlWindow> generic;
    ASSERT_HRESULT_SUCCEEDED(object.As(generic));
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"SetTopmost");
    ASSERT_HRESULT_SUCCEEDED(object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(8, id);
    Variant argument(static_cast<LONG>(1));
    DISPPARAMS params = {&argument.Get(), nullptr, 1, 0};
    EXPECT_HRESULT_SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                                            nullptr, nullptr));
}

}  // namespace
}  // namespace pl
