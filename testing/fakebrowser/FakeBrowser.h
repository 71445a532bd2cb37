#pragma once
// A browser for tests of the HTML windows, in place of the WebBrowser control (which Wine cannot show
// pages in). It records what the window asks of it (host settings, navigations, and through its
// documents every script call and command) and sends the control's events the way the control does:
// IDispatch::Invoke on the window's DWebBrowserEvents2 sink, arguments last first, URLs as VARIANT
// references and the cancel flag as a VARIANT_BOOL reference that the window may set.
//
//   pltest::FakeBrowserInstaller browsers;          // windows created now get fake browsers
//   window.Show(...);                               // creates its browser and navigates
//   pltest::FakeBrowser& browser = browsers.Last();
//   browser.SetPage(L"file:///C:/x/index.html", L"function OnExternalCut(b) { return false; }");
//   browser.Complete();                             // the page loads: DocumentComplete
//
// Navigate sends BeforeNavigate2 at once, as the control does; the document arrives only when the test
// calls Complete, so the test decides when each page is ready.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/framework/ComPtr.h"
#include "common/html/HostedBrowser.h"
#include "testing/fakebrowser/FakeDocument.h"

namespace pltest {

class FakeBrowserInstaller;

struct Navigation {
    std::wstring url;
    bool cancelled = false;  // the window set the cancel flag of BeforeNavigate2
};

class FakeBrowser : public pl::HostedBrowser {
public:
    explicit FakeBrowser(FakeBrowserInstaller* owner = nullptr);
    ~FakeBrowser() override;

    // pl::HostedBrowser
    bool SetAmbientDispatch(IDispatch* ambient) override;
    HRESULT SetSite(IUnknown* site) override;
    HRESULT SetExternalDispatch(IDispatch* external) override;
    HRESULT CreateControl(HWND window) override;
    void Resize(const RECT& client) override;
    HRESULT Advise(IDispatch* sink) override;
    HRESULT Unadvise() override;
    HRESULT Navigate(const wchar_t* url) override;
    HRESULT GetDocument(IDispatch** document) override;
    void Close() override;

    // Behaviour chosen by the test (before the window uses the browser).
    void SetCreateResult(HRESULT result) { createResult_ = result; }
    void SetTakesAmbientDispatch(bool takes) { takesAmbient_ = takes; }
    // The script of the page that a completed navigation to url shows.
    void SetPage(const std::wstring& url, const std::wstring& script) { pages_[url] = script; }

    // The pending navigation's document arrives (DocumentComplete for its URL), or else the html that
    // the window loaded into the document is done (DocumentComplete for "about:blank"). False when
    // nothing was pending.
    bool Complete();

    // The control's events, sent now. Each returns the cancel flag as the window left it.
    bool FireBeforeNavigate(IDispatch* browserObject, const std::wstring& url, const std::wstring& targetFrame = L"");
    void FireDocumentComplete(IDispatch* browserObject, const VARIANT& url);
    void FireDocumentComplete(IDispatch* browserObject, const std::wstring& url);
    bool FireNavigateError(IDispatch* browserObject, const std::wstring& url, const std::wstring& targetFrame,
                           LONG statusCode);
    // The last HRESULT the window's sink returned.
    HRESULT LastEventResult() const { return lastEventResult_; }

    // The browser object of the top-level document, and a new one for a frame (distinct COM objects).
    IDispatch* TopObject() const { return top_.Get(); }
    pl::ComPtr<IDispatch> NewFrameObject() const;

    // What the window did.
    IDispatch* Ambient() const { return ambient_.Get(); }
    IUnknown* Site() const { return site_.Get(); }
    IDispatch* External() const { return external_.Get(); }
    IDispatch* Sink() const { return sink_.Get(); }
    HWND ControlWindow() const { return window_; }
    bool Closed() const { return closed_; }
    const RECT& LastResize() const { return lastResize_; }
    const std::vector<Navigation>& Navigations() const { return navigations_; }
    // The current document (null before the first Complete).
    FakeDocument* Document() const { return document_.Get(); }
    BrowserRecord& Record() { return *record_; }

private:
    friend class FakeBrowserInstaller;

    HRESULT Fire(DISPID id, std::vector<VARIANT>& argumentsLastFirst);

    FakeBrowserInstaller* owner_;
    HRESULT createResult_ = S_OK;
    bool takesAmbient_ = true;
    std::map<std::wstring, std::wstring> pages_;
    pl::ComPtr<IDispatch> ambient_;
    pl::ComPtr<IUnknown> site_;
    pl::ComPtr<IDispatch> external_;
    pl::ComPtr<IDispatch> sink_;
    pl::ComPtr<IDispatch> top_;
    pl::ComPtr<FakeDocument> document_;
    std::shared_ptr<BrowserRecord> record_;
    std::vector<Navigation> navigations_;
    std::wstring pendingUrl_;
    bool navigationPending_ = false;
    HWND window_ = nullptr;
    bool closed_ = false;
    RECT lastResize_ = {};
    HRESULT lastEventResult_ = S_OK;
};

// While it lives, every HTML window of this module gets a FakeBrowser; it knows the ones still alive.
class FakeBrowserInstaller {
public:
    FakeBrowserInstaller();
    ~FakeBrowserInstaller();
    FakeBrowserInstaller(const FakeBrowserInstaller&) = delete;
    FakeBrowserInstaller& operator=(const FakeBrowserInstaller&) = delete;

    // Applied to each browser as it is created, before the window uses it.
    void SetCreateResult(HRESULT result) { createResult_ = result; }
    // The number of browsers created so far, and the latest one still alive.
    size_t Created() const { return created_; }
    FakeBrowser& Last();
    bool HasLive() const { return !live_.empty(); }

private:
    friend class FakeBrowser;

    std::vector<FakeBrowser*> live_;
    size_t created_ = 0;
    HRESULT createResult_ = S_OK;
    pl::HostedBrowserFactory previous_;
};

}  // namespace pltest
