#include "common/html/ScriptExternalBase.h"

#include "common/framework/ComHolders.h"
#include "common/html/CookieReader.h"
#include "common/http/HttpWebClient.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/services/WindowUtils.h"

namespace pl {
namespace {

const wchar_t kVersion[] = L"1.0.6033.0";
const wchar_t kNoConnectionPage[] = L"welcome\\noconnection.html";

// A new BSTR with the text into *out.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// As ReturnText, but an empty text is a null BSTR.
HRESULT ReturnTextOrNull(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    if (text.empty()) {
        *out = nullptr;
        return S_OK;
    }
    return ReturnText(text, out);
}

HRESULT ReturnNumber(ULONG value, ULONG* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

DWORD GetRegistryDwordOrDefault(const wchar_t* keyPath, const wchar_t* valueName, bool currentUser, DWORD defaultValue) {
    DWORD value = defaultValue;
    ReadRegistryDword(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, keyPath, valueName, value);
    return value;
}

BSTR GetRegistryStringAsBstr(const wchar_t* keyPath, const wchar_t* valueName, bool currentUser,
                             const wchar_t* defaultText) {
    std::wstring value = defaultText ? defaultText : L"";
    ReadRegistryString(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, keyPath, valueName, value);
    return SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
}

HRESULT ScriptExternalBase::Minimize() {
    ShowWindow(htmlWindow_, SW_MINIMIZE);
    return S_OK;
}

void ScriptExternalBase::StartMouseTracking(WPARAM hitTest) { TrackWindowWithMouse(htmlWindow_, hitTest); }

HRESULT ScriptExternalBase::CaptionMouseDown() {
    StartMouseTracking(HTCAPTION);
    return S_OK;
}

HRESULT ScriptExternalBase::ResizeMouseDown() {
    StartMouseTracking(HTBOTTOMRIGHT);
    return S_OK;
}

HRESULT ScriptExternalBase::GetUserID(BSTR* userId) {
    std::wstring id;
    if (!ReadUserId(id)) id = L"0";
    return ReturnText(id, userId);
}

HRESULT ScriptExternalBase::GetDictionaryURL(BSTR* url) {
    if (!url) return E_POINTER;
    *url = GetRegistryStringAsBstr(kSoftwareUrlsKey, L"DictURL", false, L"");
    return *url ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScriptExternalBase::GetSmallLandingURL(BSTR* url) {
    if (!url) return E_POINTER;
    *url = GetRegistryStringAsBstr(kSoftwareUrlsKey, L"DictLanding", false, L"");
    return *url ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScriptExternalBase::GetLanguageID(ULONG* languageId) {
    return ReturnNumber(GetRegistryDwordOrDefault(kProductKey, L"LanguageID", true, 1), languageId);
}

HRESULT ScriptExternalBase::SetLanguageID(ULONG languageId) {
    StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"LanguageID", languageId);
    return S_OK;
}

bool ScriptExternalBase::IsInternetConnected() { return CHttpWebClient::IsInternetConnected(); }

HRESULT ScriptExternalBase::GetWelcomeURL(BSTR* url) {
    if (!url) return E_POINTER;
    if (IsInternetConnected()) {
        *url = GetRegistryStringAsBstr(kSoftwareUrlsKey, L"WelcomeURL", false, L"");
        return *url ? S_OK : E_OUTOFMEMORY;
    }
    return ReturnText(FindHtmlFolder(GetCurrentModule()) + kNoConnectionPage, url);
}

HRESULT ScriptExternalBase::GetVersion(BSTR* version) { return ReturnText(kVersion, version); }

HRESULT ScriptExternalBase::GetDist(ULONG* distId) {
    return ReturnNumber(GetRegistryDwordOrDefault(kProductKey, L"DistID", false, 0), distId);
}

HRESULT ScriptExternalBase::SetRegistryValue(BSTR name, BSTR text) {
    StoreRegistryString(HKEY_CURRENT_USER, kProductKey, BstrText(name).c_str(), BstrText(text));
    return S_OK;
}

HRESULT ScriptExternalBase::GetRegistryValue(BSTR name, BSTR defaultText, BSTR* text) {
    if (!text) return E_POINTER;
    const std::wstring fallback = BstrText(defaultText);
    *text = GetRegistryStringAsBstr(kProductKey, BstrText(name).c_str(), true, fallback.c_str());
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScriptExternalBase::SetDWORDRegistryValue(BSTR name, ULONG value) {
    StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, BstrText(name).c_str(), value);
    return S_OK;
}

HRESULT ScriptExternalBase::GetDWORDRegistryValue(BSTR name, ULONG defaultValue, ULONG* value) {
    return ReturnNumber(GetRegistryDwordOrDefault(kProductKey, BstrText(name).c_str(), true, defaultValue), value);
}

HRESULT ScriptExternalBase::GetDomainCookies(BSTR url, BSTR* cookies) {
    return ReturnTextOrNull(GetUrlCookies(BstrText(url)), cookies);
}

HRESULT ScriptExternalBase::GetDomainCookie(BSTR url, BSTR name, BSTR* value) {
    return ReturnTextOrNull(GetUrlCookie(BstrText(url), BstrText(name)), value);
}

HRESULT ScriptExternalBase::MsgBox(BSTR text, BSTR caption, ULONG type, LONG* pressed) {
    if (!pressed) return E_POINTER;
    const std::wstring title = caption && SysStringLen(caption) > 0 ? BstrText(caption) : GetProductName();
    *pressed = MessageBoxW(nullptr, BstrText(text).c_str(), title.c_str(), type);
    return S_OK;
}

}  // namespace pl
