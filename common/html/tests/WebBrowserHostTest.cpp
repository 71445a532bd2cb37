// The real WebBrowser control in our container. Wine has the control but no document behind it (no
// MSHTML here), so this covers what the control does before a page exists: in-place activation in our
// window, and the events of a navigation that cannot show its page (BeforeNavigate2, then
// NavigateError with the cancel flag the window sets).
#include "common/html/WebBrowserHost.h"

#include <gtest/gtest.h>

#include "common/html/tests/HtmlWindowTestSupport.h"

namespace pl {
namespace {

BOOL CALLBACK CountChild(HWND child, LPARAM context) {
    int* count = reinterpret_cast<int*>(context);
    ++*count;
    return TRUE;
}

class NavigationWindow : public pltest::TestHtmlWindow {
public:
    std::vector<std::wstring> beforeNavigate;
    HRESULT OnBeforeNavigate(IDispatch* browserObject, VARIANT* url, VARIANT* flags, VARIANT* frame, VARIANT* postData,
                             VARIANT* headers, VARIANT_BOOL* cancel) override {
        beforeNavigate.push_back(url && V_VT(url) == VT_BSTR ? V_BSTR(url) : L"<no text>");
        return HtmlWindowBase::OnBeforeNavigate(browserObject, url, flags, frame, postData, headers, cancel);
    }
};

TEST(WebBrowserHost, ControlIsActivatedInOurWindowAndSendsItsNavigationEvents) {
    NavigationWindow window;
    ASSERT_HRESULT_SUCCEEDED(window.Build(true)) << "the WebBrowser control could not be hosted";
    int children = 0;
    EnumChildWindows(window.Handle(), &CountChild, reinterpret_cast<LPARAM>(&children));
    EXPECT_GE(children, 1) << "the control made no window in ours";

    EXPECT_HRESULT_SUCCEEDED(window.Navigate(L"about:blank"));
    ASSERT_EQ(1u, window.beforeNavigate.size());  // sent during Navigate, as the window relies on
    EXPECT_EQ(L"about:blank", window.beforeNavigate[0]);
    // Without a document engine the page fails; the window hides the error and remembers it.
    EXPECT_TRUE(pltest::PumpUntil([&] { return window.NavigationFailed(); }, 10000));
    window.DestroyBrowser();
    EXPECT_EQ(nullptr, window.Handle());
}

// A control that cannot be made is a failure the window sees: its CreateBrowserControl fails and it
// keeps no browser (Navigate gives E_POINTER), instead of a window that believes it hosts a control and
// shows nothing.
struct BuildOutcome {
    HRESULT create = S_OK;
    HRESULT navigate = S_OK;
};

DWORD WINAPI BuildWithoutCom(void* result) {
    // This thread never initialises COM, so the control cannot be created on it.
    BuildOutcome* outcome = static_cast<BuildOutcome*>(result);
    pltest::TestHtmlWindow window;
    const RECT rect = {0, 0, 200, 100};
    outcome->create = window.CreateHtmlWindow(nullptr, &rect, L"no COM", WS_POPUP) ? window.CreateBrowserControl() : E_FAIL;
    outcome->navigate = window.Navigate(L"about:blank");
    window.DestroyBrowser();
    return 0;
}

TEST(WebBrowserHost, ControlThatCannotBeCreatedIsReportedAsAFailure) {
    BuildOutcome outcome;
    const HANDLE thread = CreateThread(nullptr, 0, &BuildWithoutCom, &outcome, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
    CloseHandle(thread);
    EXPECT_TRUE(FAILED(outcome.create)) << std::hex << outcome.create;
    EXPECT_EQ(E_POINTER, outcome.navigate);
}

}  // namespace
}  // namespace pl
