#pragma once
// The editor window: the page "gui\index.html" of the html folder in an HTML window, driven by the
// engine through IMainHtmlWindow. It is created off-screen, shown and hidden by layered transparency
// (a closed editor is kept fully transparent for the next check when the singleton editor setting is
// on), reports its close with the outcome (1 accepted, 2 rejected) to the engine window, routes the
// editor keys through the page (only the keys typed while the focus is in the shown editor: the
// thread's keyboard hook also sees those of the other windows of the thread), and keeps the page model
// that finds words and phrases in the page.
//
// The page's window.external is the editor's script object (MainWndScriptExternal), made anew with each
// window; the page's Save, SaveAndClose and Close reach this window through SaveFromPage,
// SaveAndCloseFromPage and CloseFromPage, which keep the outcome and the saved flag together so that
// every new text starts rejected and unsaved.
//
// Everything runs on the engine's user-interface thread.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "common/framework/ComHolders.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/html/HtmlWindowBase.h"
#include "common/wire/WireProtocol.h"
#include "engine/EngineEditor.h"
#include "engine/editor/EditorPageAccess.h"
#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/PageModelReport.h"

namespace pl {

// What the engine's corrections report asks of the editor.
class IEnrichWordsInfo {
public:
    virtual HRESULT STDMETHODCALLTYPE GetEnrichWordByIndex(INT phraseId, INT index, BSTR* word) = 0;

protected:
    ~IEnrichWordsInfo() = default;
};

// Messages of the editor window, under their wire names: 1130 focus, 1136 opacity in percent, 1166
// width and height, 1424 close (non-zero: through the page).
using wire::WM_PL_CLOSE_WINDOW;
using wire::editor::WM_PL_EDITOR_SET_SIZE;
using wire::editor::WM_PL_FOCUS_PAGE;
using wire::editor::WM_PL_SET_TRANSPARENCY;

const UINT_PTR kEditorTransparencyTimer = 1;
const int kEditorPasteLimit = 3000;

class MainWndScriptExternal;

class MainHtmlWindow : public ComObject<MainHtmlWindow, EngineEditor>,
                       public HtmlWindowBase,
                       public IEnrichWordsInfo,
                       private PageModelReporter {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<MainHtmlWindow, EngineEditor>(IID_IMainHtmlWindow),
        InterfaceEntryOf<MainHtmlWindow, EngineEditor>(IID_IDispatch),
    };

    MainHtmlWindow();
    ~MainHtmlWindow() override;

    // The folder whose "gui\index.html" is the page (by default the engine module's html folder).
    void SetPageFolder(const std::wstring& folder) { pageFolder_ = folder; }

    // IDispatch, from the module's type library.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

    // IMainHtmlWindow
    STDMETHODIMP ShowMainWindow(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) override;
    STDMETHODIMP AssignIdToWord(BSTR word, INT wordId, INT startPosition) override;
    STDMETHODIMP AssignIdToWordsDone() override;
    STDMETHODIMP CheckTextDone(INT errNumber, INT numOfPhrases) override;
    STDMETHODIMP HighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) override;
    STDMETHODIMP HighlightPhrasesDone() override;
    STDMETHODIMP NotifyUndoRedoPhrase(INT phraseId, LONG isUndo, INT phraseColor, LONG updateSummary) override;
    STDMETHODIMP UpdateHighlightPhrase(BSTR phraseText, INT phraseId, INT phraseColor, INT startPosition) override;
    STDMETHODIMP InitializeText(BSTR plainText) override;
    STDMETHODIMP GetResultString(BSTR* result) override;
    STDMETHODIMP SetContextMenuData(BSTR originalWord, SAFEARRAY* grammar, SAFEARRAY* spelling, SAFEARRAY* thesaurus,
                                    SAFEARRAY* enrichment) override;
    STDMETHODIMP GetPlAreaTextHelper(BSTR* text) override;
    STDMETHODIMP GetEnrichWordByIndex(INT phraseId, INT index, BSTR* word) override;
    STDMETHODIMP AlertConnectionError() override;
    STDMETHODIMP ShowServerFeedback(INT width, INT height, BSTR html) override;
    STDMETHODIMP ShowWaitingAnimation() override;
    STDMETHODIMP HideWaitingAnimation(VARIANT_BOOL isSucceeded, INT clientErrors) override;
    STDMETHODIMP put_MultiLineTextEditor(LONG isMultiLine) override;
    STDMETHODIMP GetWordText(ULONG wordId, BSTR* text) override;
    STDMETHODIMP SetWordText(ULONG wordId, BSTR text) override;
    STDMETHODIMP CacheWordsPos() override;
    STDMETHODIMP GetWordPos(ULONG wordId, INT* position) override;
    STDMETHODIMP GetInterWordsText(ULONG afterWordId, ULONG beforeWordId, BSTR* text) override;
    STDMETHODIMP SetInterWordsText(ULONG afterWordId, ULONG beforeWordId, BSTR text) override;
    STDMETHODIMP GetPhraseText(ULONG phraseId, BSTR* text) override;
    STDMETHODIMP CachePhrasesPos() override;
    STDMETHODIMP GetPhrasePos(ULONG phraseId, LONG allowMissing, INT* position) override;
    STDMETHODIMP GetPhraseMarginText(ULONG phraseId, LONG isLeading, BSTR* text) override;
    STDMETHODIMP SetPhraseMarginText(ULONG phraseId, LONG isLeading, BSTR text) override;
    STDMETHODIMP EnableUndoButton(LONG isEnabled) override;
    STDMETHODIMP EnableRedoButton(LONG isEnabled) override;

    // The class's own operations (EngineEditor)
    STDMETHODIMP CreateHidden(INT64 hParentWnd, INT64 hNotifyWnd, INT64* hCreatedWnd) override;
    STDMETHODIMP SetOwnerWindow(INT64 owner) override;
    STDMETHODIMP InitTranslator(BSTR word, BSTR translation) override;
    void SetOutcome(int outcome) override { outcome_ = outcome; }
    void OnClose() override;
    void DestroyEditorWindow() override;
    void OnFocusPage() override;
    HWND EditorWindow() const override { return Handle(); }

    // --- What the page's script object calls ---
    // The page has loaded: the queued page call and the waiting server feedback run now.
    void OnLoadDone();
    // Save: outcome accepted, saved, WM_PL_APPLY_CHANGES sent to the engine window.
    void SaveFromPage();
    void SaveAndCloseFromPage();
    // Close: rejected unless the page saved this text; the window closes.
    void CloseFromPage();
    // A new document of the same session begins: its Close rejects unless it is saved again.
    void ClearSavedFlag() { saved_ = false; }
    void OpenDictionaryFromPage();
    void OpenTemplatesFromPage();
    void SetHotkeyRecheck(bool enabled) { hotkeyRecheck_ = enabled; }
    // The colour key of SetTransparentColor, used whenever the transparency changes.
    void SetColourKey(COLORREF key);
    void AddPlainPhraseClick();
    void SetLinkPhraseId(const std::wstring& id) { linkPhraseId_ = id; }
    // CachePositions reads the page again when its text changed.
    void CachePositions();
    std::wstring GetElementText(IDispatch* element);
    void AddEnrichmentWord(const std::wstring& phraseElementId, const std::wstring& word);
    void DeleteEnrichmentWord(const std::wstring& enrichWordId);
    HRESULT GetEnrichmentOptions(SAFEARRAY** options);
    enum OptionList { kGrammarOptions, kSpellingOptions, kThesaurusOptions };
    // A copy of one of the option lists of SetContextMenuData; an empty list is stored first when there
    // is none.
    HRESULT CopyOptions(OptionList list, SAFEARRAY** options);
    // The number an element id carries after the prefix ("pl", "wid"); 0 when it has none, which is
    // logged and shown in the script error box.
    int32_t ElementNumber(const char16_t* prefix, const std::u16string& id);
    // The page's transparent colour: applied to the window now (with the current alpha in singleton
    // mode) and with every later change of its transparency.
    void ApplyColourKey(COLORREF key);
    // The page's window.external while the window exists.
    MainWndScriptExternal* ScriptExternal() const { return external_.Get(); }
    const SafeArray& GrammarOptions() const { return grammar_; }
    const SafeArray& SpellingOptions() const { return spelling_; }
    const SafeArray& ThesaurusOptions() const { return thesaurus_; }
    const Bstr& OriginalWord() const { return originalWord_; }
    HWND NotifyWindow() const { return notify_; }

    // --- State the tests look at ---
    int Outcome() const { return outcome_; }
    bool IsSaved() const { return saved_; }
    bool IsHidden() const { return hidden_; }
    bool IsPageReady() const { return pageReady_; }
    BYTE CurrentAlpha() const { return currentAlpha_; }
    BYTE ShownAlpha() const { return shownAlpha_; }
    const EditorPageModel& Model() const { return model_; }

    // HtmlWindowBase
    bool OnKeyDown(UINT virtualKey, bool keyUp) override;
    void SelectAll() override;
    void Close() override;
    bool CanPaste(const std::wstring& text) override;
    HRESULT OnPageLoaded(IDispatch* browserObject, VARIANT* url) override;

    // Shows the editor at its rectangle (shown alpha, page focused), or hides it by transparency.
    void ShowEditorWindow(bool show);

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // PageModelReporter
    void Log(int severity, const std::u16string& text) override;
    void ShowScriptError(const std::u16string& text, const std::u16string& caption) override;

    void CallPageOrQueue(const wchar_t* function);
    void FlushServerFeedback();
    void ApplyTransparency(BYTE alpha);
    EditorPageAccess* PageAccess();
    // Calls a page function with the mark of a word or phrase (its text, element id, [colour,] position
    // and text range).
    void CallPageWithMark(const wchar_t* function, const PageMarkCall& mark, bool withColour);
    // A page function whose answer is a text: S_OK with the text (null when it gave none), or
    // E_UNEXPECTED when it raised an exception.
    HRESULT CallPageForText(const wchar_t* function, const std::vector<VARIANT>& args, BSTR* text);
    HRESULT CallPageReportingFailure(const wchar_t* function, const std::vector<VARIANT>& args);
    void OnTimer();
    void OnSysCommand(WPARAM command, LPARAM lParam, LRESULT& result, bool& handled);
    LRESULT OnCloseWindow(WPARAM throughPage);
    void OnSetTransparency(WPARAM percent);
    void PostToNotify(UINT message, WPARAM wParam, LPARAM lParam);

    int outcome_ = 2;
    bool saved_ = false;
    HWND notify_ = nullptr;
    Bstr originalWord_;
    SafeArray grammar_, spelling_, thesaurus_, enrichment_;
    std::wstring linkPhraseId_;
    bool hidden_ = false;
    bool pageReady_ = false;
    std::wstring pendingPageCall_;
    Bstr resultString_;
    ComPtr<MainWndScriptExternal> external_;
    time_t creationTime_ = 0;
    std::wstring feedbackWidth_, feedbackHeight_, feedbackHtml_;
    bool closing_ = false;
    LONG multiLine_ = 1;
    EditorPageModel model_;
    bool hotkeyRecheck_ = true;
    BYTE currentAlpha_ = 255;
    BYTE shownAlpha_ = 255;
    bool hasColourKey_ = false;
    COLORREF colourKey_ = 0;
    RECT rect_ = {};
    std::wstring pageFolder_;
    std::unique_ptr<EditorPageAccess> access_;
    IDispatch* accessDocument_ = nullptr;  // the document access_ was made for (identity only)
    ComPtr<ITypeInfo> typeInfo_;
};

// Makes a MainHtmlWindow for the engine (one reference for the caller).
HRESULT CreateMainHtmlWindowEditor(EngineEditor** editor);
// Makes the engine create MainHtmlWindow editors from now on.
void UseMainHtmlWindowEditors();

}  // namespace pl
