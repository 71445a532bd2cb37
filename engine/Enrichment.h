#pragma once
// The engine object of the Enrichment class: takes a text to check, shows it in the editor, sends it
// to the language server and hands the word ids and highlighted phrases to the editor and to the
// caller's events listener. Its hidden engine window takes every request of the editor's page and of
// the tool windows (saving, undo and redo, phrase changes, words for the dictionary, tool windows) and
// hands the editor's outcome on to the caller's notify window.

#include <windows.h>

#include <ctime>
#include <memory>
#include <string>

#include "PLEngine.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/TypeLibDispatch.h"
#include "engine/EngineEditor.h"
#include "common/proxy/EngineEventsListener.h"
#include "engine/EngineSender.h"
#include "engine/EngineToolWindows.h"
#include "engine/core/SideRequests.h"
#include "engine/undo/UndoModel.h"

namespace pl {

extern const wchar_t kShowSampleText[];  // "!@#SHOW_SAMPLE_TEXT!@#"
extern const wchar_t kInitHiddenText[];  // "!@#INIT_HIDDEN!@#"

class CEnrichment : public PLEngineSender,
                    public ComObject<CEnrichment, TypeLibDispatch<IEnrichment>>,
                    private UndoModelHost {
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
    HWND NotifyWindow() const { return notify_; }
    const UndoModel& Undo() const { return undo_; }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnCheckResult(bool success, char16_t letter) override;
    void SetContextMenuData(ContextMenuArrays& arrays) override;

private:
    HRESULT CheckTextCore(HWND parent, HWND notify, const std::wstring& text, LONG isEditorMultiLine);
    bool RefusedAsBusy(const std::wstring& text) const;
    HRESULT StartCheck(const std::wstring& text);
    HRESULT CreateEditor(HWND parent, const std::wstring& text, LONG isEditorMultiLine, bool hidden);
    void ClearUndoHistory();
    void ClearWordCaches();
    void AssignWordIds();
    void ApplyCheckResult();
    void HighlightPhrases(const std::vector<PhraseRecord>& phrases);
    void ReleaseEditor(bool keepIfSingleton);
    void ReownEditor(HWND parent);
    // This engine's tool windows (or the tests' opener, while one is set).
    EngineToolWindows& ToolWindows();

    LRESULT OnRecheck(const wchar_t* text, int startPosition);
    LRESULT OnEditorClosed(int outcome);
    LRESULT OnEditorLoaded();
    LRESULT OnSave();
    LRESULT OnAddWordToDictionary(const wchar_t* word);
    LRESULT OnOpenSettings();
    LRESULT OnApplyTemplate(const wchar_t* text);
    LRESULT OnUpdatePhraseText(const wchar_t* text, LPARAM phraseId);
    LRESULT OnUndoOrRedo(bool undo);
    void OnRaiseTimer();

    // The side requests.
    void AddWordToDictionary(const std::wstring& word);
    // True when the last answer had a text id, whether or not a report was sent.
    bool SendCorrectionsReport(EnrichWordsSource* words);

    // UndoModelHost
    bool FindAnswerPhrase(int32_t phraseId, std::u16string& originalText, int32_t& colour) override;
    const std::vector<WordIdRecord>& WordIds() override { return Session().WordIds(); }
    void PhraseTextKept(int32_t phraseId, const std::u16string& text) override;
    void AddStatistic(const std::u16string& event) override;
    void Log(int severity, int category, const std::u16string& text) override;
    void ShowScriptError(const std::u16string& text, const std::u16string& caption) override;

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
    // WordPositionCache, ClearedWordIds, the cached editor text and the undo and redo stacks.
    UndoModel undo_{*this};
    int raiseCounter_ = 0;
    std::unique_ptr<EngineToolWindows> toolWindows_ = CreateEngineToolWindows();
};

}  // namespace pl
