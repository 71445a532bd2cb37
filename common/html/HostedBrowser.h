#pragma once
// What an HTML window needs of the browser control it hosts, and nothing more: the host's settings
// (ambient properties, the site that serves the security manager, window.external), creating the
// control in the window, navigating, the current document, and the DWebBrowserEvents2 connection.
//
// On Windows the real implementation hosts the WebBrowser control in an ActiveX container of ours
// (WebBrowserHost.h). Tests give the windows a fake browser instead (testing/fakebrowser), through
// SetHostedBrowserFactory: the events then reach the window exactly as the control sends them (an
// IDispatch::Invoke with the arguments last first and the cancel flag by reference).

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <memory>

namespace pl {

class HostedBrowser {
public:
    virtual ~HostedBrowser() = default;

    // The host's ambient-property dispatch; false when the host does not take one.
    virtual bool SetAmbientDispatch(IDispatch* ambient) = 0;
    // The host's site (IObjectWithSite::SetSite): service requests of the control that the host does
    // not answer itself go to this object's IServiceProvider.
    virtual HRESULT SetSite(IUnknown* site) = 0;
    // The object a page sees as window.external (null: none).
    virtual HRESULT SetExternalDispatch(IDispatch* external) = 0;

    // Creates the WebBrowser control inside window, over its whole client area.
    virtual HRESULT CreateControl(HWND window) = 0;
    // The window's client area changed.
    virtual void Resize(const RECT& client) = 0;

    // Connects sink (an IDispatch for DIID_DWebBrowserEvents2) to the control's events, or takes it off.
    virtual HRESULT Advise(IDispatch* sink) = 0;
    virtual HRESULT Unadvise() = 0;

    // IWebBrowser2::Navigate without flags, frame, post data or headers.
    virtual HRESULT Navigate(const wchar_t* url) = 0;
    // The current document, or S_FALSE and null while there is none.
    virtual HRESULT GetDocument(IDispatch** document) = 0;

    // Deactivates the control and lets it go; the object is of no further use.
    virtual void Close() = 0;
};

using HostedBrowserFactory = std::function<std::unique_ptr<HostedBrowser>()>;

// The browser every HTML window of this module creates from now on: the real control by default. An
// empty factory restores the default. Returns the factory it replaces. Set it on the windows' thread.
HostedBrowserFactory SetHostedBrowserFactory(HostedBrowserFactory factory);
// A browser from the current factory (null when it cannot be made).
std::unique_ptr<HostedBrowser> CreateHostedBrowser();

}  // namespace pl
