#pragma once
// What every page may ask of the program through window.external: moving, resizing and minimizing its
// window, the user's and the installation's identifiers and page addresses, the language, values of
// the current user's product key, cookies and a message box.
//
// Each kind of HTML window gives its page a COM object of its own, which derives from this class and
// publishes these methods in its own dispatch interface (forwarding each call here). The creating
// window sets the HTML window and the notify window before the page can call. Texts are BSTRs the
// callee allocates; every method returns S_OK, except E_OUTOFMEMORY when a result text cannot be made
// (and E_POINTER for a missing out pointer). A missing value, or one of another type, gives the
// method's default; a failed store is not reported to the page.
//
// All methods run on the user-interface thread of the HTML window, called by the page's script.

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace pl {

class ScriptExternalBase {
public:
    ScriptExternalBase() = default;
    virtual ~ScriptExternalBase() = default;

    void SetNotifyWindow(HWND window) { notifyWindow_ = window; }
    HWND NotifyWindow() const { return notifyWindow_; }
    void SetHtmlWindow(HWND window) { htmlWindow_ = window; }
    HWND HtmlWindow() const { return htmlWindow_; }

    // "Minimize"
    virtual HRESULT Minimize();
    // "CaptionMouseDown": moves the window with the mouse (returns when the move ends).
    virtual HRESULT CaptionMouseDown();
    // "GetUserID": "0" when the user has none.
    virtual HRESULT GetUserID(BSTR* userId);
    // "GetDictionaryURL", "GetSmallLandingURL": the machine's page addresses, empty when absent.
    virtual HRESULT GetDictionaryURL(BSTR* url);
    virtual HRESULT GetSmallLandingURL(BSTR* url);
    // "GetLanguageID" (1 when absent), "SetLanguageID".
    virtual HRESULT GetLanguageID(ULONG* languageId);
    virtual HRESULT SetLanguageID(ULONG languageId);
    // "GetWelcomeURL": the machine's welcome address when connected, else the local page
    // "welcome\noconnection.html" of the html folder.
    virtual HRESULT GetWelcomeURL(BSTR* url);
    // "GetVersion": "1.0.6033.0".
    virtual HRESULT GetVersion(BSTR* version);
    // "GetDist": the machine's "DistID", 0 when absent.
    virtual HRESULT GetDist(ULONG* distId);
    // "SetRegistryValue", "GetRegistryValue": REG_SZ values of the current user's product key.
    virtual HRESULT SetRegistryValue(BSTR name, BSTR text);
    virtual HRESULT GetRegistryValue(BSTR name, BSTR defaultText, BSTR* text);
    // "SetDWORDRegistryValue", "GetDWORDRegistryValue": REG_DWORD values of the same key.
    virtual HRESULT SetDWORDRegistryValue(BSTR name, ULONG value);
    virtual HRESULT GetDWORDRegistryValue(BSTR name, ULONG defaultValue, ULONG* value);
    // "ResizeMouseDown": resizes the window from its bottom-right corner with the mouse.
    virtual HRESULT ResizeMouseDown();
    // "GetDomainCookies", "GetDomainCookie": a null text when there is none.
    virtual HRESULT GetDomainCookies(BSTR url, BSTR* cookies);
    virtual HRESULT GetDomainCookie(BSTR url, BSTR name, BSTR* value);
    // "MsgBox": a message box without owner, captioned "Penlark" when the caption is empty; the id of
    // the pressed button.
    virtual HRESULT MsgBox(BSTR text, BSTR caption, ULONG type, LONG* pressed);

protected:
    // Whether the welcome page can come from the web (the system's connection state by default).
    virtual bool IsInternetConnected();

private:
    // Starts a mouse move or resize of the HTML window from the given hit-test area.
    void StartMouseTracking(WPARAM hitTest);

    HWND notifyWindow_ = nullptr;
    HWND htmlWindow_ = nullptr;
};

// The REG_DWORD value of the current user's (currentUser) or the machine's key, or the default.
DWORD GetRegistryDwordOrDefault(const wchar_t* keyPath, const wchar_t* valueName, bool currentUser, DWORD defaultValue);
// The string value likewise, as a new BSTR (null only when memory runs out).
BSTR GetRegistryStringAsBstr(const wchar_t* keyPath, const wchar_t* valueName, bool currentUser,
                             const wchar_t* defaultText);

}  // namespace pl
