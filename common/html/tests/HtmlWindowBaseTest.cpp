#include "common/html/HtmlWindowBase.h"

#include <gtest/gtest.h>

#include "common/framework/ComHolders.h"
#include "common/html/AmbientDispatch.h"
#include "common/html/tests/HtmlWindowTestSupport.h"
#include "common/services/Log.h"
#include "testing/logobserver/LogObserver.h"

namespace pl {
namespace {

using pltest::FakeBrowser;
using pltest::ScriptCall;

const wchar_t kFolder[] = L"C:\\Penlark\\html\\english\\";
const wchar_t kOwnPage[] = L"file:///C:/Penlark/html/english/gui/index.html";
const wchar_t kWebPage[] = L"http://www.example.com/promo.html";
const wchar_t kHtml[] =
    L"<html><head></head><body>x<script>var loaded = 'yes'; function Ready() { return loaded; }</script></body></html>";

bool operator==(const ScriptCall& a, const ScriptCall& b) { return a.name == b.name && a.arguments == b.arguments; }

class HtmlWindowBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.SetName(L"TestWindow");
        window_.SetHtmlFolder(kFolder);
        ASSERT_HRESULT_SUCCEEDED(window_.Build());
        browser_ = &browsers_.Last();
    }
    void TearDown() override {
        pltest::SetCtrlState(false);
        window_.DestroyBrowser();
    }
    // Shows a page with this script.
    void ShowPage(const std::wstring& script) {
        browser_->SetPage(kOwnPage, script);
        ASSERT_HRESULT_SUCCEEDED(window_.Navigate(kOwnPage));
        ASSERT_TRUE(browser_->Complete());
        ASSERT_NE(nullptr, browser_->Document());
    }
    std::vector<ScriptCall>& Calls() { return browser_->Record().scriptCalls; }
    std::vector<std::wstring>& Commands() { return browser_->Record().execCommands; }
    DWORD Zone(const wchar_t* url) {
        ComPtr<IServiceProvider> provider;
        ComPtr<IInternetSecurityManager> manager;
        if (!browser_->Site() || FAILED(browser_->Site()->QueryInterface(IID_IServiceProvider, provider.OutVoid())) ||
            FAILED(provider->QueryService(SID_SInternetSecurityManager, IID_IInternetSecurityManager, manager.OutVoid()))) {
            ADD_FAILURE() << "the host's site serves no security manager";
            return 0;
        }
        DWORD zone = URLZONE_INTERNET;
        return manager->MapUrlToZone(url, &zone, 0) == S_OK ? zone : static_cast<DWORD>(URLZONE_INVALID);
    }

    pltest::FakeBrowserInstaller browsers_;
    pltest::TestHtmlWindow window_;
    FakeBrowser* browser_ = nullptr;
};

TEST_F(HtmlWindowBaseTest, BuildingGivesTheHostItsSettingsAndConnectsTheEvents) {
    EXPECT_EQ(window_.Handle(), browser_->ControlWindow());
    EXPECT_NE(nullptr, browser_->Ambient());
    EXPECT_NE(nullptr, browser_->Site());
    EXPECT_NE(nullptr, browser_->Sink());
    RECT client = {};
    GetClientRect(window_.Handle(), &client);
    EXPECT_EQ(client.right, browser_->LastResize().right);
    // The system menu keeps only what a fixed window needs.
    const HMENU menu = GetSystemMenu(window_.Handle(), FALSE);
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(menu, SC_MOVE, MF_BYCOMMAND));
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(menu, SC_SIZE, MF_BYCOMMAND));
    EXPECT_NE(static_cast<UINT>(-1), GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND));

    ComPtr<IDispatch> external;
    CreateComInstance<CAmbientDispatch>(IID_IDispatch, external.OutVoid());
    EXPECT_HRESULT_SUCCEEDED(window_.SetExternalDispatch(external.Get()));
    EXPECT_EQ(external.Get(), browser_->External());
}

TEST_F(HtmlWindowBaseTest, HtmlSetBeforeTheFirstDocumentIsWrittenOnceTheBlankDocumentIsReady) {
    ASSERT_HRESULT_SUCCEEDED(window_.SetHtml(kHtml));
    ASSERT_EQ(1u, browser_->Navigations().size());
    EXPECT_EQ(L"about:blank", browser_->Navigations()[0].url);
    EXPECT_TRUE(browser_->Record().loadedHtml.empty());

    ASSERT_TRUE(browser_->Complete());  // the blank document: the html is written, exactly, no terminator
    ASSERT_EQ(1u, browser_->Record().loadedHtml.size());
    EXPECT_EQ(std::wstring(kHtml), browser_->Record().loadedHtml[0]);
    EXPECT_TRUE(window_.loadedPages.empty());

    ASSERT_TRUE(browser_->Complete());  // the html is done: now the page has loaded
    ASSERT_EQ(1u, window_.loadedPages.size());
    EXPECT_EQ(L"about:blank", window_.loadedPages[0].url);
    Variant ready;
    EXPECT_TRUE(window_.CallJScript(L"Ready", ready.Out()));
    ASSERT_EQ(VT_BSTR, ready.Type());
    EXPECT_STREQ(L"yes", V_BSTR(&ready.Get()));

    // A later blank document does not repeat the html.
    browser_->FireDocumentComplete(browser_->TopObject(), L"about:blank");
    EXPECT_EQ(1u, browser_->Record().loadedHtml.size());
    EXPECT_EQ(2u, window_.loadedPages.size());

    // With a document there, new html goes straight in.
    ASSERT_HRESULT_SUCCEEDED(window_.SetHtml(L"<html><head></head></html>"));
    EXPECT_EQ(2u, browser_->Record().loadedHtml.size());
    EXPECT_EQ(1u, browser_->Navigations().size());
}

TEST_F(HtmlWindowBaseTest, FrameEventsAreToldFromTheTopBrowsers) {
    ShowPage(L"");
    const ComPtr<IDispatch> frame = browser_->NewFrameObject();
    EXPECT_FALSE(browser_->FireBeforeNavigate(frame.Get(), L"file:///C:/Penlark/html/english/gui/frame.html", L"side"));
    browser_->FireDocumentComplete(frame.Get(), L"file:///C:/Penlark/html/english/gui/frame.html");
    ASSERT_EQ(2u, window_.loadedPages.size());
    EXPECT_FALSE(window_.loadedPages[0].frame);
    EXPECT_TRUE(window_.loadedPages[1].frame);
    EXPECT_FALSE(window_.IsFrameEvent(browser_->TopObject()));
    EXPECT_FALSE(browser_->Navigations()[0].cancelled);  // the base never cancels a navigation
}

TEST_F(HtmlWindowBaseTest, NavigationErrorIsHiddenAndRemembered) {
    LogObserver log(GetCurrentProcessId());
    EXPECT_FALSE(window_.NavigationFailed());
    EXPECT_TRUE(browser_->FireNavigateError(browser_->TopObject(), kOwnPage, L"", static_cast<LONG>(0x800C0005)));
    EXPECT_TRUE(window_.NavigationFailed());
    browser_->FireDocumentComplete(browser_->TopObject(), L"");
    EXPECT_EQ(E_UNEXPECTED, browser_->LastEventResult());
    EXPECT_TRUE(window_.loadedPages.empty());

    ObservedLogRecord record;
    ASSERT_TRUE(log.WaitForMessage(
        L"[TestWindow] NavigateError 0x800c0005 for url 'file:///C:/Penlark/html/english/gui/index.html'!", 5000,
        &record));
    EXPECT_EQ(LogWarning, record.severity);
    EXPECT_EQ(LogGui, record.category);
    ASSERT_TRUE(log.WaitForMessage(L"[TestWindow] OnDocumentComplete is called with empty url (error = 1)!", 5000, &record));
    EXPECT_EQ(LogWarning, record.severity);
}

TEST_F(HtmlWindowBaseTest, PageCanVetoAnEditCommand) {
    ShowPage(L"function OnExternalCut(before) { return false; }");
    EXPECT_TRUE(window_.Cut());
    EXPECT_TRUE(Commands().empty());  // the selection stays
    ASSERT_EQ(1u, Calls().size());    // and the page is not called again with false
    EXPECT_TRUE((ScriptCall{L"OnExternalCut", {L"true"}}) == Calls()[0]);
}

TEST_F(HtmlWindowBaseTest, CommandRunsBetweenThePagesTwoCalls) {
    ShowPage(L"var order = ''; function OnExternalCopy(before) { order += before ? 'B' : 'A'; }");
    EXPECT_TRUE(window_.Copy());
    EXPECT_EQ(std::vector<std::wstring>{L"Copy"}, Commands());
    ASSERT_EQ(2u, Calls().size());
    EXPECT_TRUE((ScriptCall{L"OnExternalCopy", {L"false"}}) == Calls()[1]);
    EXPECT_EQ(L"BA", browser_->Document()->Engine().EvaluateText(L"order"));

    // Without the page's function the browser cuts alone; its answer is the result.
    browser_->Document()->SetExecCommandResult(false);
    EXPECT_FALSE(window_.Cut());
    EXPECT_EQ(2u, Commands().size());
}

TEST_F(HtmlWindowBaseTest, EditKeysGoThroughThePageOnlyWhileItHasTheFocus) {
    ShowPage(L"function OnExternalDelete(before) { return true; }");
    pltest::SetCtrlState(true);
    EXPECT_FALSE(window_.OnKeyDown('V', false));  // no focus: not ours
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Commands().empty());

    browser_->Document()->SetHasFocus(true);
    EXPECT_TRUE(window_.OnKeyDown('A', false));
    EXPECT_EQ(1, window_.selectAllCalls);
    EXPECT_TRUE(window_.OnKeyDown('X', false));
    EXPECT_EQ(std::vector<std::wstring>{L"Cut"}, Commands());
    EXPECT_FALSE(window_.OnKeyDown('X', true));  // key-up
    EXPECT_FALSE(window_.OnKeyDown('Q', false));

    pltest::SetCtrlState(false);
    Calls().clear();
    EXPECT_FALSE(window_.OnKeyDown(VK_DELETE, false));  // the browser still gets the key
    ASSERT_EQ(2u, Calls().size());
    EXPECT_TRUE((ScriptCall{L"OnExternalDelete", {L"true"}}) == Calls()[0]);
    EXPECT_EQ(L"Delete", Commands().back());
    EXPECT_FALSE(window_.OnKeyDown('X', false));  // no Ctrl
}

TEST_F(HtmlWindowBaseTest, OwnBlankDocumentIsTrustedOnlyUnderAnOwnTopDocument) {
    EXPECT_EQ(static_cast<DWORD>(URLZONE_INVALID), Zone(L"about:blank"));
    ASSERT_HRESULT_SUCCEEDED(window_.SetHtml(kHtml));  // the window's own blank document
    EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), Zone(L"about:blank"));
    EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), Zone(kOwnPage));

    // The user follows a link to the web: a blank frame of that page is no page of ours.
    browser_->FireBeforeNavigate(browser_->TopObject(), kWebPage);
    EXPECT_EQ(static_cast<DWORD>(URLZONE_INVALID), Zone(L"about:blank"));
    EXPECT_EQ(static_cast<DWORD>(URLZONE_INVALID), Zone(kWebPage));
    // Nor when that page sends the whole window to a blank page.
    browser_->FireBeforeNavigate(browser_->TopObject(), L"about:blank");
    EXPECT_EQ(static_cast<DWORD>(URLZONE_INVALID), Zone(L"about:blank"));

    // The window shows its own file page again: that page is trusted, but a blank document under it
    // can only be a frame's, and a frame's is not.
    ASSERT_HRESULT_SUCCEEDED(window_.Navigate(kOwnPage));
    EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), Zone(kOwnPage));
    EXPECT_EQ(static_cast<DWORD>(URLZONE_INVALID), Zone(L"about:blank"));

    // Its own html again; a frame that navigates does not change the top document.
    ASSERT_HRESULT_SUCCEEDED(window_.SetHtml(kHtml));
    EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), Zone(L"about:blank"));
    const ComPtr<IDispatch> frame = browser_->NewFrameObject();
    browser_->FireBeforeNavigate(frame.Get(), kWebPage);
    EXPECT_EQ(static_cast<DWORD>(URLZONE_TRUSTED), Zone(L"about:blank"));
}

TEST(HtmlWindowBaseWithoutBrowser, EverythingFailsQuietly) {
    pltest::FakeBrowserInstaller browsers;
    browsers.SetCreateResult(E_ACCESSDENIED);
    pltest::TestHtmlWindow window;
    EXPECT_EQ(E_ACCESSDENIED, window.Build());
    EXPECT_FALSE(browsers.HasLive());  // the failed browser is let go
    EXPECT_EQ(E_POINTER, window.Navigate(kOwnPage));
    EXPECT_EQ(E_POINTER, window.SetHtml(kHtml));
    EXPECT_EQ(E_UNEXPECTED, window.LoadDocumentHtml(kHtml));
    EXPECT_FALSE(window.GetDocument());
    EXPECT_FALSE(window.Cut());
    EXPECT_FALSE(window.ExecCommand(L"Copy"));
    EXPECT_FALSE(window.DocumentHasFocus());
    bool failed = false;
    EXPECT_FALSE(window.CallJScript(L"Anything", nullptr, &failed));
    EXPECT_TRUE(failed);
    window.DestroyBrowser();
    EXPECT_EQ(nullptr, window.Handle());
}

TEST(HtmlWindowBaseTeardown, DestroyBrowserDisconnectsAndLetsTheControlGo) {
    pltest::FakeBrowserInstaller browsers;
    pltest::TestHtmlWindow window;
    ASSERT_HRESULT_SUCCEEDED(window.Build());
    EXPECT_TRUE(window.RegisterKeyboardHook());
    FakeBrowser& browser = browsers.Last();
    ComPtr<IDispatch> sink(browser.Sink());
    window.DestroyBrowser();
    EXPECT_FALSE(browsers.HasLive());
    EXPECT_EQ(nullptr, window.Handle());
    // A sink the control still holds reaches nothing any more.
    DISPPARAMS none = {};
    EXPECT_EQ(S_OK, sink->Invoke(259, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
}

TEST(HtmlFile, LoadingAddsTheBaseAndReadsTheAnsiCodePage) {
    LogObserver log(GetCurrentProcessId());
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"pl_html_file_test.html";
    const std::string bytes = "<html><head><title>caf\xe9</title></head></html>";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);

    wchar_t expectedTitle[8] = {};
    MultiByteToWideChar(CP_ACP, 0, "caf\xe9", 4, expectedTitle, 8);
    EXPECT_EQ(L"<html><head><base href=\"file://C:\\pages\\gui\\\" /><title>" + std::wstring(expectedTitle) +
                  L"</title></head></html>",
              LoadHtmlFile(path, L"C:\\pages\\gui\\"));

    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    EXPECT_EQ(L"<base href=\"file://C:\\pages\\\" />", LoadHtmlFile(path, L"C:\\pages\\"));
    EXPECT_TRUE(log.WaitForMessage(L"Html file '" + path + L"' is of 0 size!", 5000));
    DeleteFileW(path.c_str());
    EXPECT_EQ(L"", LoadHtmlFile(path, L"C:\\pages\\"));
    ObservedLogRecord record;
    EXPECT_TRUE(log.WaitForMessage(L"Failed to open html file '" + path + L"'!", 5000, &record));
    EXPECT_EQ(LogError, record.severity);
    EXPECT_EQ(LogGui, record.category);
}

}  // namespace
}  // namespace pl
