#pragma once
// The resident program's window.external: what the dictionary-mode window's page may ask of the
// program, by name (case-insensitive) through a hand-written IDispatch with its own DISPIDs and no type
// information. The shared methods come from ScriptExternalBase; this object adds closing, maximizing
// and sizing its window, the connection test, the stored profiles, a property map, the transparent
// colour, the log and the default browser.
//
// The methods that reach beyond the window (registry writes, opening an address) answer only while the
// window shows one of the system's own pages. Everything runs on the window's user-interface thread.

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

#include "common/framework/ComObject.h"
#include "common/html/ScriptExternalBase.h"
#include "common/http/HttpWebClient.h"

namespace pl {

class DictModeHtmlWindow;

class ScriptExternal : public ComObject<ScriptExternal, IDispatch>, public ScriptExternalBase {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<ScriptExternal, IDispatch>(IID_IDispatch),
    };

    enum DispId : DISPID {
        kClose = 1, kCaptionMouseDown = 2, kMinimize = 3, kMaximize = 4, kResizeMouseDown = 5,
        kTestConnection = 6, kSetRegistryValue = 7, kGetRegistryValue = 8, kSetDwordRegistryValue = 9,
        kGetDwordRegistryValue = 10, kGetUserId = 11, kGetTranslatePhrase = 12, kGetTranslateText = 13,
        kGetDictionaryUrl = 14, kGetSmallLandingUrl = 15, kSetSize = 16, kAddLog = 19, kVersion = 32,
        kAvailableProfiles = 33, kNotifySettingsChanged = 34, kSetProperty = 37, kGetProperty = 38,
        kSetTransparentColor = 48, kOpenDefaultBrowser = 49,
    };

    ScriptExternal() = default;
    ~ScriptExternal() override;

    // The window it serves; null detaches it (the page may still hold the object).
    void Attach(HWND notify, HWND window, DictModeHtmlWindow* owner);
    void Detach() { Attach(nullptr, nullptr, nullptr); }

    bool HasColorKey() const { return hasColorKey_; }
    COLORREF ColorKey() const { return colorKey_; }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

    // Test seam: what OpenDefaultBrowser hands the shell (ShellExecute by default); its result.
    using BrowserOpener = INT_PTR (*)(const std::wstring& url);
    static void SetBrowserOpenerForTesting(BrowserOpener opener);

private:
    HRESULT Call(DISPID id, DISPPARAMS* params, VARIANT* result);
    bool Privileged() const;
    void TestConnection(int timeoutMs);
    void SetSize(int width, int height);
    void SetTransparentColor(DWORD rgb);
    void OpenDefaultBrowser(const std::wstring& url);
    static void OnTestConnectionDone(void* self, HttpRequestResult result);

    HWND window_ = nullptr;
    DictModeHtmlWindow* owner_ = nullptr;
    std::wstring translatePhrase_;
    std::wstring translateText_;
    CHttpWebClient connectionClient_;
    std::map<std::wstring, VARIANT> properties_;
    bool hasColorKey_ = false;
    COLORREF colorKey_ = 0;
};

}  // namespace pl
