#include "common/html/BypassBrowserSecurity.h"

#include "common/core/BoundaryGuard.h"
#include "common/win/WideText.h"

namespace pl {

SharedPageTrust::SharedPageTrust(const std::wstring& htmlFolder) { SetHtmlFolder(htmlFolder); }

void SharedPageTrust::SetHtmlFolder(const std::wstring& folder) {
    ScopedLock hold(lock_);
    trust_.SetHtmlFolder(ToU16(folder.c_str()));
}

void SharedPageTrust::NoteOwnNavigation(const wchar_t* url) {
    ScopedLock hold(lock_);
    trust_.NoteOwnNavigation(ToU16(url));
}

void SharedPageTrust::NoteTopLevelNavigation(const wchar_t* url) {
    ScopedLock hold(lock_);
    trust_.NoteTopLevelNavigation(ToU16(url));
}

void SharedPageTrust::NoteOwnHtmlWritten() {
    ScopedLock hold(lock_);
    trust_.NoteOwnHtmlWritten();
}

bool SharedPageTrust::IsOwnPage(const wchar_t* url) const {
    const std::u16string text = ToU16(url);
    ScopedLock hold(lock_);
    return trust_.IsOwnPage(text);
}

bool SharedPageTrust::TopDocumentIsOwn() const {
    ScopedLock hold(lock_);
    return trust_.TopDocumentIsOwn();
}

STDMETHODIMP BypassBrowserSecurityBase::QueryService(REFGUID service, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualGUID(service, SID_SInternetSecurityManager)) return E_NOINTERFACE;
    return static_cast<IInternetSecurityManager*>(this)->QueryInterface(iid, out);
}

bool BypassBrowserSecurityBase::IsOwnPage(LPCWSTR url) const {
    // Out of memory: the browser's own rules apply.
    return GuardBoundary(false, [&] { return url && trust_ && trust_->IsOwnPage(url); });
}

STDMETHODIMP BypassBrowserSecurityBase::MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) {
    if (!zone) return E_INVALIDARG;
    // A restricted frame (server html in the window's own page) keeps the restricted zone the browser
    // gives it, whatever its address.
    if ((flags & MUTZ_ENFORCERESTRICTED) || !IsOwnPage(url)) return INET_E_DEFAULT_ACTION;
    *zone = URLZONE_TRUSTED;
    return S_OK;
}

STDMETHODIMP BypassBrowserSecurityBase::ProcessUrlAction(LPCWSTR url, DWORD, BYTE* policy, DWORD policySize, BYTE*,
                                                         DWORD, DWORD flags, DWORD) {
    // Asked with the restricted zone's settings (a frame marked restricted), the answer is the
    // browser's: its blank document has the address of the window's own one, but not its trust.
    if (flags & PUAF_ENFORCERESTRICTED) return INET_E_DEFAULT_ACTION;
    if (!policy || policySize != sizeof(DWORD) || !IsOwnPage(url)) return INET_E_DEFAULT_ACTION;
    const DWORD allow = URLPOLICY_ALLOW;
    memcpy(policy, &allow, sizeof(allow));
    return S_OK;
}

}  // namespace pl
