#pragma once
// The window.external of every generic HTML window: the pages of the engine's tool windows, of the
// notifier popup, of the floating button and of the windows the resident program opens call it from
// JScript. Its own methods turn page actions into window messages to its window or to the window's
// notify window (the engine window for the tool windows, the manager window for the resident program's
// windows), and offer a few data sources (version, profiles, help address, the word to translate); the
// methods every page may call come from ScriptExternalBase, held as a member as the editor's object
// does (its operations share these methods' names but not their calling convention).
//
// A window shows pages that are not ours as well (the promotion, the welcome and help pages of the
// web server): the methods that reach beyond the window (registry writes, cookies, message boxes,
// opening programs or addresses) answer only while the window's top-level document is one of its own
// pages, and do nothing otherwise.
//
// The window makes the object at its first show and detaches it when it lets it go; the page may hold
// on to it longer, so every method that needs the window looks for it first.
//
// Everything runs on the window's user-interface thread; the connection test runs on the web client's
// worker thread and reports back with a message to the window.

#include <windows.h>

#include <string>

#include "PLEngine.h"
#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/TypeLibDispatch.h"
#include "common/html/ScriptExternalBase.h"
#include "common/http/HttpWebClient.h"

namespace pl {

class GenericHtmlWindow;

class GenericWndScriptExternal
    : public ComObject<GenericWndScriptExternal, TypeLibDispatch<IGenericWndScriptExternal>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<GenericWndScriptExternal, IGenericWndScriptExternal>(IID_IGenericWndScriptExternal),
        InterfaceEntryOf<GenericWndScriptExternal, IGenericWndScriptExternal>(IID_IDispatch),
    };

    GenericWndScriptExternal();
    ~GenericWndScriptExternal() override;

    // The notify window, the window that shows the page and the window object; refreshed at every show.
    void Attach(HWND notifyWindow, HWND htmlWindow, GenericHtmlWindow* window);
    // The window lets the object go: a running connection test ends, and nothing is reached any more.
    void Detach();
    // The word the dictionary page asks for with GetTranslatePhrase (null until set).
    void SetTranslatePhrase(const std::wstring& phrase);
    HWND NotifyWindow() const { return base_.NotifyWindow(); }
    HWND HtmlWindow() const { return base_.HtmlWindow(); }

    // IGenericWndScriptExternal
    STDMETHODIMP Close() override;
    STDMETHODIMP Minimize() override;
    STDMETHODIMP Maximize() override;
    STDMETHODIMP CaptionMouseDown() override;
    STDMETHODIMP GetTranslatePhrase(BSTR* phrase) override;
    STDMETHODIMP GetUserID(BSTR* userId) override;
    STDMETHODIMP GetLanguageID(ULONG* languageId) override;
    STDMETHODIMP SetLanguageID(ULONG languageId) override;
    STDMETHODIMP GetDictionaryURL(BSTR* url) override;
    STDMETHODIMP GetSmallLandingURL(BSTR* url) override;
    STDMETHODIMP GetWelcomeURL(BSTR* url) override;
    STDMETHODIMP GetHelpURL(BSTR* url) override;
    STDMETHODIMP GetVersion(BSTR* version) override;
    STDMETHODIMP GetDist(ULONG* dist) override;
    STDMETHODIMP ApplyTemplate(BSTR templateStr) override;
    STDMETHODIMP ResizeMouseDown() override;
    STDMETHODIMP TestConnection(ULONG timeout) override;
    STDMETHODIMP GetDomainCookies(BSTR domain, BSTR* cookies) override;
    STDMETHODIMP GetDomainCookie(BSTR domain, BSTR cookieName, BSTR* cookieVal) override;
    STDMETHODIMP MsgBox(BSTR text, BSTR caption, UINT type, INT* result) override;
    STDMETHODIMP SetTransparentColor(ULONG color) override;
    STDMETHODIMP NotifyHtmlLinkClicked(ULONG userDefinedId) override;
    STDMETHODIMP NotifyHtmlMouseOver() override;
    STDMETHODIMP NotifyHtmlMouseOut() override;
    STDMETHODIMP SetRegistryValue(BSTR keyName, BSTR value) override;
    STDMETHODIMP GetRegistryValue(BSTR keyName, BSTR value, BSTR* outValue) override;
    STDMETHODIMP SetDWORDRegistryValue(BSTR keyName, ULONG value) override;
    STDMETHODIMP GetDWORDRegistryValue(BSTR keyName, ULONG defaultValue, ULONG* value) override;
    STDMETHODIMP Version(BSTR* version) override;
    STDMETHODIMP AvailableProfiles(SAFEARRAY** profiles) override;
    STDMETHODIMP ShowFBHelp() override;
    STDMETHODIMP AddStatistics(BSTR message) override;
    STDMETHODIMP AddLog(ULONG severity, BSTR message) override;
    STDMETHODIMP NotifySettingsChanged() override;
    STDMETHODIMP DisableFBSession() override;
    STDMETHODIMP SetSize(ULONG width, ULONG height) override;
    STDMETHODIMP SimulatePlKey() override;
    STDMETHODIMP NotifyMouseOver() override;
    STDMETHODIMP NotifyMouseOut() override;
    STDMETHODIMP UpdatePhraseText(BSTR newText) override;
    STDMETHODIMP PhraseOriginalText(BSTR* text) override;
    STDMETHODIMP PhraseGrammerOptions(SAFEARRAY** options) override;
    STDMETHODIMP PhraseSpellingOptions(SAFEARRAY** options) override;
    STDMETHODIMP PhraseThesaurusOptions(SAFEARRAY** options) override;
    STDMETHODIMP PhraseEnrichmentOptions(SAFEARRAY** options) override;
    STDMETHODIMP Help() override;
    STDMETHODIMP OpenSampleText() override;
    STDMETHODIMP OpenDefaultBrowser(BSTR url) override;
    STDMETHODIMP DockWindow(LONG dockTo) override;

private:
    static void OnTestConnectionDone(void* context, HttpRequestResult result);

    // True while the page shown is one of the window's own; otherwise the refusal is logged with the
    // method's name.
    bool PageMayUse(const wchar_t* method) const;
    // The message to the notify window, sent with a bound (the resident program's windows have the
    // manager window there, which is of this process, but nothing else is assumed); a message that
    // carries a pointer goes only to a window of this process. Its answer, 0 without one.
    LRESULT SendToNotify(UINT message, WPARAM wParam, LPARAM lParam, bool carriesPointer);
    void PostToNotify(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT PhraseOptions(UINT message, SAFEARRAY** options);
    void AbortConnectionTest();

    ScriptExternalBase base_;
    Bstr translatePhrase_;
    GenericHtmlWindow* window_ = nullptr;  // no reference: the window holds this object
    CHttpWebClient connectionTest_;
    LPARAM phraseValue_ = 0;
};

}  // namespace pl
