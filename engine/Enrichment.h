#pragma once
// The engine object of the Enrichment class: takes a text to check, shows it in the editor, sends it
// to the language server and hands the word ids and highlighted phrases to the editor and to the
// caller's events listener.

#include <windows.h>

#include <ctime>
#include <map>
#include <set>
#include <string>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/TypeLibDispatch.h"
#include "engine/EngineEditor.h"
#include "common/proxy/EngineEventsListener.h"
#include "engine/EngineSender.h"

namespace pl {

extern const wchar_t kShowSampleText[];  // "!@#SHOW_SAMPLE_TEXT!@#"
extern const wchar_t kInitHiddenText[];  // "!@#INIT_HIDDEN!@#"

class CEnrichment : public PLEngineSender, public ComObject<CEnrichment, TypeLibDispatch<IEnrichment>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<CEnrichment, IEnrichment>(IID_IEnrichment),
        InterfaceEntryOf<CEnrichment, IEnrichment>(IID_IDispatch),
    };

    CEnrichment();
    ~CEnrichment() override;
    HRESULT FinalConstruct();

    // IEnrichment
    STDMETHODIMP GetEditorWindow(INT64* hWnd) override;
    STDMETHODIMP LoadTextWithEvents(INT64 hParentWnd, INT64 hNotifyWnd, BSTR plainText, LONG isEditorMultiLine) override;
    STDMETHODIMP CheckNewText(BSTR plainText) override;
    STDMETHODIMP CheckText(INT64 hParentWnd, INT64 hNotifyWnd, BSTR plainText, LONG isEditorMultiLine) override;
    STDMETHODIMP CheckNextText(BSTR plainText) override;
    STDMETHODIMP SetEngineEventsListener(INT64 pListener) override;
    STDMETHODIMP OpenSettingsWindow() override;
    STDMETHODIMP OpenDictionaryWindow(INT64 hParentWnd, BSTR wordUnderMouse, BSTR translateText) override;
    STDMETHODIMP OpenTemplatesWindow() override;
    STDMETHODIMP OpenWelcomeWindow(INT64 hNotifyWnd, INT64* hCreatedWnd) override;
    STDMETHODIMP OpenHelpWindow() override;
    STDMETHODIMP OpenPromotionWindow(BSTR url, LONG width, LONG height) override;
    STDMETHODIMP AnalyzeSentence(BSTR text, BSTR* out_text) override;
    STDMETHODIMP SetDefaultText(BSTR defaultText) override;
    STDMETHODIMP SendTextToServer(BSTR text, INT startPosition, LONG isOriginal, INT64 hCallbackWnd, LONG* isSent) override;
    STDMETHODIMP GetWordInfoByStartPos(INT startPos, BSTR* word, UINT* phraseId) override;
    STDMETHODIMP GetContextMenuData(UINT phraseId, BSTR* originalWord, SAFEARRAY** grammarOptions,
                                    SAFEARRAY** spellingOptions, SAFEARRAY** thesaurusOptions,
                                    SAFEARRAY** enrichmentOptions) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP CloseEditor() override;
    STDMETHODIMP CacheEditorText() override;
    STDMETHODIMP GetEditorText(BSTR* plainText) override;
    STDMETHODIMP GetPhraseText(UINT phraseId, BSTR* phraseText) override;
    STDMETHODIMP CacheWordsPos() override;
    STDMETHODIMP GetWordText(UINT wordId, BSTR* word) override;
    STDMETHODIMP GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT* updatedBeforeWordId, BSTR* text) override;

    // What the tests look at.
    bool HasEditor() const { return static_cast<bool>(editor_); }
    HWND ParentWindow() const { return parent_; }
    bool IsPageReady() const { return pageReady_; }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnCheckResult(bool success, char16_t letter) override;
    void SetContextMenuData(ContextMenuArrays& arrays) override;

private:
    struct WordPosition {
        std::wstring text;
        bool hasText = false;
        int position = 0;
    };

    HRESULT CheckTextCore(HWND parent, HWND notify, const std::wstring& text, LONG isEditorMultiLine);
    bool RefusedAsBusy(const std::wstring& text) const;
    HRESULT StartCheck(const std::wstring& text);
    HRESULT CreateEditor(HWND parent, const std::wstring& text, LONG isEditorMultiLine, bool hidden);
    void ClearUndoHistory();
    void ClearWordCaches();
    void AssignWordIds();
    void ApplyCheckResult();
    void HighlightPhrases(const std::vector<PhraseRecord>& phrases);
    HRESULT FindWordData(UINT wordId, bool silent, int* position, BSTR* text);
    const WordPosition* FindAtOrAfter(UINT wordId, UINT& foundId) const;
    void ReleaseEditor(bool keepIfSingleton);
    void ReownEditor(HWND parent);

    LRESULT OnRecheck(const wchar_t* text, int startPosition);
    LRESULT OnEditorClosed(int outcome);
    LRESULT OnEditorLoaded();
    LRESULT OnSave();
    void OnRaiseTimer();

    static int AddClientWord(const wchar_t* wordText, int startPosition, void* list);

    time_t editorOpenTime_ = 0;
    HWND parent_ = nullptr;
    HWND notify_ = nullptr;
    std::wstring pendingText_;
    IPLEngineEventsListener* listener_ = nullptr;
    ComPtr<EngineEditor> editor_;
    bool pageReady_ = false;
    LONG sent_ = 0;
    bool wordIdsAssigned_ = false;
    std::map<UINT, WordPosition> wordPositions_;
    std::set<UINT> clearedWordIds_;
    std::wstring cachedEditorText_;
    bool cachedTextEmpty_ = false;
    int raiseCounter_ = 0;
};

}  // namespace pl
