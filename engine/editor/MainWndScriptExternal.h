#pragma once
// The editor page's window.external: every action of the user in the editor (save, close, undo, a click
// on a phrase, a chosen suggestion, a word for the dictionary) reaches the engine through one of its
// methods. Most become a window message sent to the engine window (the editor's notify window), on
// this thread, so that the engine has handled it when the page's call returns; the others act on the
// editor window or on its page model, and two ask the resident program to open an HTML window.
//
// The editor window makes one object per window it creates and detaches it when the window goes; the
// page may hold on to it longer, so every method that needs the editor looks for it first and does
// nothing (S_OK, out-values empty) once it is gone.
//
// The methods every page may call come from ScriptExternalBase, held as a member: its operations have
// the names of this interface's methods but not their calling convention on 32-bit Windows, so one
// class cannot override both.

#include <windows.h>

#include <string>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/framework/TypeLibDispatch.h"
#include "common/html/ScriptExternalBase.h"

namespace pl {

class MainHtmlWindow;

class MainWndScriptExternal : public ComObject<MainWndScriptExternal, TypeLibDispatch<IMainWndScriptExternal>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<MainWndScriptExternal, IMainWndScriptExternal>(IID_IMainWndScriptExternal),
        InterfaceEntryOf<MainWndScriptExternal, IMainWndScriptExternal>(IID_IDispatch),
    };

    // The notify window (the engine window), the editor window and the editor that made this object.
    void Attach(HWND notifyWindow, HWND htmlWindow, MainHtmlWindow* editor);
    // The editor window is going: the object stays for the page, but reaches nothing any more.
    void Detach();
    const std::wstring& CurrentPhraseId() const { return currentPhraseId_; }

    STDMETHODIMP NotifyLink(BSTR phraseId) override;
    STDMETHODIMP NotifyLinkContext(BSTR phraseId) override;
    STDMETHODIMP Save() override;
    STDMETHODIMP SaveAndClose() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP CaptionMouseDown() override;
    STDMETHODIMP Minimize() override;
    STDMETHODIMP Maximize() override;
    STDMETHODIMP Dictionary() override;
    STDMETHODIMP Templates() override;
    STDMETHODIMP Redo() override;
    STDMETHODIMP Undo() override;
    STDMETHODIMP get_PhraseOriginalText(BSTR* text) override;
    STDMETHODIMP get_PhraseGrammerOptions(SAFEARRAY** options) override;
    STDMETHODIMP get_PhraseSpellingOptions(SAFEARRAY** options) override;
    STDMETHODIMP get_PhraseThesaurusOptions(SAFEARRAY** options) override;
    STDMETHODIMP get_PhraseEnrichmentOptions(SAFEARRAY** options) override;
    STDMETHODIMP AddWordToDictionary() override;
    STDMETHODIMP UpdatePhraseText(BSTR newText) override;
    STDMETHODIMP AddEnrichmentWord(BSTR newWord) override;
    STDMETHODIMP DeleteEnrichmentWord() override;
    STDMETHODIMP Settings() override;
    STDMETHODIMP Help() override;
    STDMETHODIMP Recheck(VARIANT_BOOL* ret) override;
    STDMETHODIMP CheckText(BSTR text, INT startPosition, VARIANT_BOOL* ret) override;
    STDMETHODIMP NotifyWordData(BSTR wordId, BSTR wordText, INT wordPosition) override;
    STDMETHODIMP NotifyDeletedWord(BSTR wordId) override;
    STDMETHODIMP GetShortcutKey(ULONG* keyCode) override;
    STDMETHODIMP EnableHotkeyRecheck(VARIANT_BOOL isEnabled) override;
    STDMETHODIMP NotifyOnLoadDone() override;
    STDMETHODIMP get_GetUserID(BSTR* userId) override;
    STDMETHODIMP GetLanguageID(ULONG* languageId) override;
    STDMETHODIMP SetLanguageID(ULONG languageID) override;
    STDMETHODIMP get_GetDictionaryURL(BSTR* url) override;
    STDMETHODIMP get_GetSmallLandingURL(BSTR* url) override;
    STDMETHODIMP get_GetWelcomeURL(BSTR* url) override;
    STDMETHODIMP get_GetVersion(BSTR* version) override;
    STDMETHODIMP GetDist(ULONG* dist) override;
    STDMETHODIMP SetRegistryValue(BSTR keyName, BSTR value) override;
    STDMETHODIMP GetRegistryValue(BSTR keyName, BSTR value, BSTR* outValue) override;
    STDMETHODIMP ResizeMouseDown() override;
    STDMETHODIMP get_PhraseLanguageType(BSTR phraseId, ULONG* languageType) override;
    STDMETHODIMP get_PhraseSuggestionCode(BSTR phraseId, BSTR suggestion, ULONG* code) override;
    STDMETHODIMP get_TextModified(VARIANT_BOOL* modified) override;
    STDMETHODIMP AddStatistics(BSTR message) override;
    STDMETHODIMP AddLog(ULONG severity, BSTR message) override;
    STDMETHODIMP NotifyPlainPhraseClicked(BSTR oldPhrase, BSTR newPhrase) override;
    STDMETHODIMP GetDomainCookies(BSTR domain, BSTR* cookies) override;
    STDMETHODIMP GetDomainCookie(BSTR domain, BSTR cookieName, BSTR* cookieValue) override;
    STDMETHODIMP SetTransparentColor(ULONG color) override;
    STDMETHODIMP IsNextDocTextExist(VARIANT_BOOL* ret) override;
    STDMETHODIMP CheckNextDocText(VARIANT_BOOL* ret) override;
    STDMETHODIMP GetElementText(IDispatch* element, BSTR* text) override;
    STDMETHODIMP GetWordPos(ULONG wordId, INT* wordPos) override;
    STDMETHODIMP GetWordText(ULONG wordId, BSTR* word) override;
    STDMETHODIMP GetPhrasePos(ULONG phraseId, INT* phrasePos) override;
    STDMETHODIMP GetPhraseText(ULONG phraseId, BSTR* phraseText) override;
    STDMETHODIMP Paste() override;
    STDMETHODIMP OpenDefaultBrowser(BSTR url) override;
    STDMETHODIMP ApplyTemplate(BSTR templateText) override;
    STDMETHODIMP OpenUrlWindow(BSTR caption, BSTR url, LONG width, LONG height, LONG left, LONG top) override;
    STDMETHODIMP OpenHtmlWindow(BSTR caption, BSTR html, LONG width, LONG height, LONG left, LONG top) override;
    STDMETHODIMP SetMinSize(ULONG width, ULONG height) override;

private:
    HRESULT NotifyPhraseLink(BSTR phraseId, bool context);
    HRESULT SendOpenHtmlWindow(BSTR caption, BSTR text, LONG width, LONG height, LONG left, LONG top, bool isUrl);
    // SendMessageW to the engine window; 0 without one.
    LRESULT SendToEngine(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The number of an element id with its prefix ("pl" or "wid"); 0, reported, when it has none.
    int32_t ElementNumber(const char16_t* prefix, BSTR id);

    ScriptExternalBase base_;
    MainHtmlWindow* editor_ = nullptr;  // no reference: the editor holds this object, not the other way
    std::wstring currentPhraseId_;
};

}  // namespace pl
