#pragma once
// The internet security manager that an HTML window gives its browser control: the system's own pages
// run as trusted content (trusted zone, every URL action allowed); every other page gets the browser's
// own zone and policies (INET_E_DEFAULT_ACTION).
//
// Which pages are the window's own is decided by its SharedPageTrust (see common/html/core/PageTrust.h):
// the files of the html folder, and "about:blank" only while the window's top-level document is its own
// blank document. The window updates that trust from its navigation events; the security manager only
// reads it, from whatever thread the browser asks on. A question asked with the restricted zone's
// settings (MUTZ_ENFORCERESTRICTED, PUAF_ENFORCERESTRICTED: a frame marked security="restricted", where
// a page shows html from the server) always gets the browser's own answer.
//
// The control reaches this object through its host's service provider (SID_SInternetSecurityManager).
// Hosts of their own derive from BypassBrowserSecurityBase.

#include <windows.h>
#include <urlmon.h>
#include <servprov.h>

#include <memory>
#include <string>

#include "common/framework/ComObject.h"
#include "common/framework/Sync.h"
#include "common/html/core/PageTrust.h"

namespace pl {

class SharedPageTrust {
public:
    explicit SharedPageTrust(const std::wstring& htmlFolder = std::wstring());

    void SetHtmlFolder(const std::wstring& folder);
    void NoteOwnNavigation(const wchar_t* url);
    void NoteTopLevelNavigation(const wchar_t* url);
    void NoteOwnHtmlWritten();
    bool IsOwnPage(const wchar_t* url) const;
    bool TopDocumentIsOwn() const;

private:
    mutable CriticalSection lock_;
    PageTrust trust_;
};

// IInternetSecurityManager and IServiceProvider without IUnknown: the deriving object supplies it.
class BypassBrowserSecurityBase : public IInternetSecurityManager, public IServiceProvider {
public:
    virtual ~BypassBrowserSecurityBase() = default;

    // The trust this manager answers from; without one, nothing is an own page.
    void SetTrust(std::shared_ptr<SharedPageTrust> trust) { trust_ = std::move(trust); }

    // IServiceProvider: SID_SInternetSecurityManager is this object; any other service E_NOINTERFACE.
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** out) override;

    // IInternetSecurityManager
    STDMETHODIMP SetSecuritySite(IInternetSecurityMgrSite*) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP GetSecuritySite(IInternetSecurityMgrSite**) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) override;
    STDMETHODIMP GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE* context,
                                  DWORD contextSize, DWORD flags, DWORD reserved) override;
    STDMETHODIMP QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD, DWORD) override {
        return INET_E_DEFAULT_ACTION;
    }
    STDMETHODIMP SetZoneMapping(DWORD, LPCWSTR, DWORD) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP GetZoneMappings(DWORD, IEnumString**, DWORD) override { return INET_E_DEFAULT_ACTION; }

private:
    bool IsOwnPage(LPCWSTR url) const;

    std::shared_ptr<SharedPageTrust> trust_;
};

class CBypassBrowserSecurity : public ComObject<CBypassBrowserSecurity, BypassBrowserSecurityBase> {
public:
    explicit CBypassBrowserSecurity(std::shared_ptr<SharedPageTrust> trust) { SetTrust(std::move(trust)); }

    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<CBypassBrowserSecurity, IInternetSecurityManager>(IID_IInternetSecurityManager),
        InterfaceEntryOf<CBypassBrowserSecurity, IServiceProvider>(IID_IServiceProvider),
    };
};

}  // namespace pl
