#include "engine/Enrichment.h"

#include <algorithm>
#include <functional>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "engine/EditorPhraseOperations.h"
#include "engine/EngineHost.h"
#include "engine/EngineMessages.h"
#include "engine/EngineToolWindows.h"
#include "engine/SideRequestSender.h"
#include "engine/core/ServerFeedback.h"
#include "engine/core/Tokenizer.h"

namespace pl {

const wchar_t kShowSampleText[] = L"!@#SHOW_SAMPLE_TEXT!@#";
const wchar_t kInitHiddenText[] = L"!@#INIT_HIDDEN!@#";

namespace {

bool IsSpecialText(const std::wstring& text) { return text == kShowSampleText || text == kInitHiddenText; }

// Calls into the editor with a text argument.
HRESULT WithBstr(const std::wstring& text, const std::function<HRESULT(BSTR)>& call) {
    Bstr value(text);
    return call(value.Get());
}

std::u16string TextOf(const wchar_t* text) {
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// The word as the dictionary takes it: without one trailing punctuation character.
std::wstring WithoutTrailingPunctuation(std::wstring word) {
    if (!word.empty() && iswpunct(word.back())) word.pop_back();
    return word;
}

// The words the user inserted before a phrase, as the editor's page shows them.
class EditorEnrichWords : public EnrichWordsSource {
public:
    explicit EditorEnrichWords(EngineEditor& editor) : editor_(editor) {}
    std::u16string EnrichWord(int32_t phraseId, int32_t index) override {
        Bstr word;
        if (FAILED(editor_.GetEnrichWordByIndex(phraseId, index, word.Out()))) return std::u16string();
        return ToU16(word.ToString());
    }

private:
    EngineEditor& editor_;
};

// The engine objects alive in this process, all on its user-interface thread.
int g_engines = 0;

}  // namespace

CEnrichment::CEnrichment() { ++g_engines; }

CEnrichment::~CEnrichment() {
    GuardCom(L"CEnrichment::~CEnrichment", [this]() -> HRESULT { return Reset(); });
    // The report's client is the process's; its hidden window runs this library's code, which may be
    // unloaded once the last engine is gone.
    if (--g_engines == 0) ReleaseCorrectionsReportClient();
}

HRESULT CEnrichment::FinalConstruct() { return CreateEngineWindow() ? S_OK : E_FAIL; }

// ---------------------------------------------------------------------------------------------------
// The check road

STDMETHODIMP CEnrichment::CheckText(INT64 hParentWnd, INT64 hNotifyWnd, BSTR plainText, LONG isEditorMultiLine) {
    return GuardCom(L"CEnrichment::CheckText", [&]() -> HRESULT {
        return CheckTextCore(HandleFromWire(hParentWnd), HandleFromWire(hNotifyWnd), BstrText(plainText),
                             isEditorMultiLine);
    });
}

STDMETHODIMP CEnrichment::CheckNextText(BSTR plainText) {
    return GuardCom(L"CEnrichment::CheckNextText",
                    [&]() -> HRESULT { return CheckTextCore(parent_, notify_, BstrText(plainText), 1); });
}

void CEnrichment::ReownEditor(HWND parent) {
    if (parent == parent_) return;
    parent_ = parent;
    if (editor_) editor_->SetOwnerWindow(HandleToWire(parent));
}

HRESULT CEnrichment::CheckTextCore(HWND parent, HWND notify, const std::wstring& text, LONG isEditorMultiLine) {
    EngineHost& host = CurrentEngineHost();
    if (editor_) {
        host.ActivateRootWindow(editor_->EditorWindow());
        raiseCounter_ = 0;
        if (Handle()) SetTimer(Handle(), kRaiseTimerId, kRaiseTimerMs, nullptr);
    }
    // Refused before anything of the check still running is touched: its parent and notify windows,
    // its word cache, its sent flag and its client words are what its answer needs to reach the page.
    if (RefusedAsBusy(text)) return S_FALSE;
    if (editor_) ReownEditor(parent);
    if (parent_ && parent_ != parent) return E_ABORT;
    notify_ = notify;
    parent_ = parent;
    ClearUndoHistory();
    ClearWordCaches();
    sent_ = 0;
    if (listener_) {
        TokenList words;
        listener_->EnumerateWords(&CEnrichment::AddClientWord, &words);
        if (!words.empty()) Session().SetClientWords(words);
    }
    if (!IsSpecialText(text)) {
        const HRESULT hr = StartCheck(text);
        if (hr != S_OK) return hr;
    }
    if (editor_) {
        if (const HWND resident = host.FindResidentWindow()) PostMessageW(resident, WM_PL_EDITOR_STARTED, 0, 0);
        if (text == kShowSampleText) WithBstr(text, [&](BSTR value) { return editor_->InitializeText(value); });
        // An editor whose page has not loaded yet loses what it is given now; the page's load report
        // shows the text instead.
        if (!pageReady_ && text != kInitHiddenText) pendingText_ = text;
        return S_OK;
    }
    return CreateEditor(parent_, text, isEditorMultiLine, text == kInitHiddenText);
}

// The special texts start no request, so a request in flight never refuses them.
bool CEnrichment::RefusedAsBusy(const std::wstring& text) const { return !IsSpecialText(text) && IsBusy(); }

// SendTextToServer and, with an editor, the waiting animation, the text and the word ids.
HRESULT CEnrichment::StartCheck(const std::wstring& text) {
    // After Reset the engine window is gone; the answer needs it back before the request names it.
    if (!CreateEngineWindow()) return E_FAIL;
    const HRESULT hr = PLEngineSender::SendTextToServer(ToU16(text), 0, true, Handle(), &sent_);
    if (hr != S_OK) return hr;
    if (editor_) {
        if (!text.empty()) editor_->ShowWaitingAnimation();
        wordIdsAssigned_ = false;
        WithBstr(text, [&](BSTR value) { return editor_->InitializeText(value); });
        if (!wordIdsAssigned_) AssignWordIds();
    }
    return S_OK;
}

HRESULT CEnrichment::CreateEditor(HWND parent, const std::wstring& text, LONG isEditorMultiLine, bool hidden) {
    pendingText_ = text;
    pageReady_ = false;
    EngineEditor* created = nullptr;
    HRESULT hr = CreateEngineWindow() ? S_OK : E_FAIL;  // the editor reports to it
    if (SUCCEEDED(hr)) hr = CreateEngineEditor(&created);
    if (SUCCEEDED(hr) && !created) hr = E_POINTER;
    if (SUCCEEDED(hr)) {
        editor_ = ComPtr<EngineEditor>::Adopt(created);
        editor_->put_MultiLineTextEditor(isEditorMultiLine);
        editorOpenTime_ = time(nullptr);
        INT64 window = 0;
        hr = hidden ? editor_->CreateHidden(HandleToWire(parent), HandleToWire(Handle()), &window)
                    : editor_->ShowMainWindow(HandleToWire(parent), HandleToWire(Handle()), &window);
    }
    if (SUCCEEDED(hr)) return S_OK;
    // No editor: the caller learns it, and nothing of this check is left waiting for an editor page
    // that never comes (the request in flight ends, the parent is free for the next check).
    LogMessage(LogError, LogLogic, L"The editor could not be created (hr = %#x)", hr);
    ReleaseEditor(false);
    editor_ = nullptr;
    parent_ = nullptr;
    notify_ = nullptr;
    pendingText_.clear();
    return hr;
}

int CEnrichment::AddClientWord(const wchar_t* wordText, int startPosition, void* list) {
    TextWordRecord record;
    record.text = ToU16(wordText ? wordText : L"");
    record.startPosition = startPosition;
    record.length = static_cast<int32_t>(record.text.size());
    record.flag = 1;
    static_cast<TokenList*>(list)->push_back(record);
    return 1;
}

STDMETHODIMP CEnrichment::CheckNewText(BSTR plainText) {
    return GuardCom(L"CEnrichment::CheckNewText", [&]() -> HRESULT {
        if (IsBusy()) return S_FALSE;
        ClearUndoHistory();
        ClearWordCaches();
        sent_ = 0;
        const std::wstring text = BstrText(plainText);
        const HRESULT hr = StartCheck(text);
        if (hr == S_OK && editor_ && !pageReady_) pendingText_ = text;
        return hr;
    });
}

STDMETHODIMP CEnrichment::LoadTextWithEvents(INT64 hParentWnd, INT64 hNotifyWnd, BSTR plainText, LONG isEditorMultiLine) {
    return GuardCom(L"CEnrichment::LoadTextWithEvents", [&]() -> HRESULT {
        const std::wstring text = BstrText(plainText);
        if (text != kShowSampleText && IsBusy()) return S_FALSE;  // before the notify window changes
        notify_ = HandleFromWire(hNotifyWnd);
        if (text != kShowSampleText) {
            const HRESULT hr = CheckNewText(plainText);
            if (hr != S_OK) return hr;
        }
        // A new editor replaces the one there was.
        if (editor_) {
            editor_->DestroyEditorWindow();
            editor_ = nullptr;
        }
        return CreateEditor(HandleFromWire(hParentWnd), text, isEditorMultiLine, false);
    });
}

void CEnrichment::AssignWordIds() {
    std::vector<WordIdRecord> ids;
    GetWordIds(ids);
    for (const WordIdRecord& id : ids) {
        const std::wstring text = ToWide(id.text);
        if (editor_) WithBstr(text, [&](BSTR value) { return editor_->AssignIdToWord(value, id.wordId, id.startPosition); });
        if (listener_) listener_->AssignIdToWord(text.c_str(), id.wordId, id.startPosition);
    }
    if (editor_) editor_->AssignIdToWordsDone();
    if (listener_) listener_->AssignIdToWordsDone();
    wordIdsAssigned_ = true;
}

void CEnrichment::OnCheckResult(bool, char16_t letter) {
    if (letter == status::kCancelled || !pageReady_) return;
    if (!wordIdsAssigned_) AssignWordIds();
    ApplyCheckResult();
}

void CEnrichment::ApplyCheckResult() {
    const bool succeeded = Session().IsSucceeded();
    const char16_t letter = Session().StatusLetter();
    if (editor_) editor_->HideWaitingAnimation(succeeded ? VARIANT_TRUE : VARIANT_FALSE, static_cast<INT>(letter));
    if (succeeded) {
        std::vector<PhraseRecord> phrases;
        const PhraseCounters counters = Session().Core().BuildPhraseList(phrases);
        for (const std::u16string& event : PhraseStatisticEvents(counters)) CurrentEngineHost().AddStatistic(ToWide(event));
        if (editor_) editor_->CheckTextDone(0, static_cast<INT>(phrases.size()));
        HighlightPhrases(phrases);
    } else if (letter == status::kNoConnectionByServer || letter == status::kNoConnection) {
        CurrentEngineHost().AddStatistic(L"NoConnection");
        if (editor_) {
            editor_->CheckTextDone(1, 0);
            editor_->AlertConnectionError();
        }
    } else {
        const std::wstring message =
            FormatWideString(256, L"Server responds with an unknown error %d", static_cast<int>(letter));
        LogMessage(LogError, LogLogic, L"%s", message.c_str());
        CurrentEngineHost().ShowMessageBox(nullptr, message, L"Penlark", MB_ICONERROR);
        if (editor_) editor_->CheckTextDone(3, 0);
    }
    int32_t width = 0, height = 0, third = 0;
    std::u16string feedback;
    if (Session().Core().GetServerFeedback(width, height, third, feedback) && editor_) {
        WithBstr(ToWide(feedback), [&](BSTR value) { return editor_->ShowServerFeedback(width, height, value); });
    }
}

void CEnrichment::HighlightPhrases(const std::vector<PhraseRecord>& phrases) {
    for (const PhraseRecord& phrase : phrases) {
        const std::wstring text = ToWide(phrase.text);
        if (editor_) {
            WithBstr(text, [&](BSTR value) {
                return editor_->HighlightPhrase(value, phrase.phraseId, phrase.colour, phrase.startPosition);
            });
        }
        if (listener_) listener_->HighlightPhrase(text.c_str(), phrase.phraseId, phrase.colour, phrase.startPosition);
    }
    if (editor_) editor_->HighlightPhrasesDone();
    if (listener_) listener_->HighlightPhrasesDone();
}

void CEnrichment::SetContextMenuData(ContextMenuArrays& arrays) {
    if (!editor_) return;
    editor_->SetContextMenuData(arrays.originalWord.Get(), arrays.grammar.Get(), arrays.spelling.Get(),
                                arrays.thesaurus.Get(), arrays.enrichment.Get());
}

void CEnrichment::ClearUndoHistory() {
    if (!editor_) {
        undo_.ClearUndoHistory(nullptr);
        return;
    }
    EditorPhraseOperations phrases(*editor_.Get());
    undo_.ClearUndoHistory(&phrases);
}

void CEnrichment::ClearWordCaches() { undo_.ClearWordCaches(); }

void CEnrichment::ReleaseEditor(bool keepIfSingleton) {
    ResetRequest();
    ClearWordCaches();
    if (editor_ && !(keepIfSingleton && CurrentEngineHost().IsSingletonEditorEnabled())) {
        // Detached first: an owned window that is torn down hands the activation to its owner, the
        // application's window, behind the user's back; the close raises that window on purpose.
        editor_->SetOwnerWindow(0);
        editor_->DestroyEditorWindow();
        editor_ = nullptr;
        pageReady_ = false;
    }
}

// ---------------------------------------------------------------------------------------------------
// The other methods of IEnrichment

STDMETHODIMP CEnrichment::GetEditorWindow(INT64* hWnd) {
    if (!hWnd) return E_POINTER;
    *hWnd = editor_ ? HandleToWire(editor_->EditorWindow()) : 0;
    return S_OK;
}

STDMETHODIMP CEnrichment::SetEngineEventsListener(INT64 pListener) {
    listener_ = HandleFromWire<IPLEngineEventsListener*>(pListener);
    return S_OK;
}

// The tool windows are HTML windows of their own (EngineToolWindows); each reports to the engine window.
EngineToolWindows& CEnrichment::ToolWindows() {
    EngineToolWindows* override = EngineToolWindowsOverride();
    return override ? *override : *toolWindows_;
}

STDMETHODIMP CEnrichment::OpenSettingsWindow() {
    return GuardCom(L"CEnrichment::OpenSettingsWindow", [&] { return ToolWindows().OpenSettings(Handle()); });
}
STDMETHODIMP CEnrichment::OpenTemplatesWindow() {
    return GuardCom(L"CEnrichment::OpenTemplatesWindow", [&] { return ToolWindows().OpenTemplates(Handle()); });
}
STDMETHODIMP CEnrichment::OpenHelpWindow() {
    return GuardCom(L"CEnrichment::OpenHelpWindow", [&] { return ToolWindows().OpenHelp(Handle()); });
}
STDMETHODIMP CEnrichment::OpenPromotionWindow(BSTR url, LONG width, LONG height) {
    return GuardCom(L"CEnrichment::OpenPromotionWindow",
                    [&] { return ToolWindows().OpenPromotion(Handle(), BstrText(url), width, height); });
}
STDMETHODIMP CEnrichment::OpenWelcomeWindow(INT64 hNotifyWnd, INT64* hCreatedWnd) {
    if (hCreatedWnd) *hCreatedWnd = 0;
    return GuardCom(L"CEnrichment::OpenWelcomeWindow", [&]() -> HRESULT {
        // The welcome page's sample-text request (1195) goes on to this window.
        notify_ = HandleFromWire(hNotifyWnd);
        HWND created = nullptr;
        const HRESULT hr = ToolWindows().OpenWelcome(Handle(), &created);
        if (hCreatedWnd) *hCreatedWnd = HandleToWire(created);
        return hr;
    });
}

STDMETHODIMP CEnrichment::OpenDictionaryWindow(INT64 hParentWnd, BSTR wordUnderMouse, BSTR translateText) {
    return GuardCom(L"CEnrichment::OpenDictionaryWindow", [&]() -> HRESULT {
        if (!editor_) return S_OK;
        ReownEditor(HandleFromWire(hParentWnd));
        editor_->InitTranslator(wordUnderMouse, translateText);
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::AnalyzeSentence(BSTR text, BSTR* out_text) {
    if (!out_text) return E_POINTER;
    *out_text = nullptr;
    if (!text) return E_INVALIDARG;
    return GuardCom(L"CEnrichment::AnalyzeSentence", [&]() -> HRESULT {
        const std::wstring input = BstrText(text);
        if (input.empty()) return S_FALSE;
        std::wstring userId;
        ReadUserId(userId);
        RequestClient().SetUserId(userId);
        TokenList tokens;
        TokenizeMarkedText(ToU16(input), tokens);
        const std::u16string analyzeText = FinishAnalyzeText(BuildAnalyzeText(tokens));
        EnsureProfiles();
        const std::u16string answer = RequestClient().QueryAnalyze(analyzeText);
        if (answer.empty()) return S_FALSE;
        Bstr result(ToWide(answer));
        if (result.IsNull()) return E_OUTOFMEMORY;
        *out_text = result.Detach();
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::SetDefaultText(BSTR) { return S_OK; }

STDMETHODIMP CEnrichment::SendTextToServer(BSTR text, INT startPosition, LONG isOriginal, INT64 hCallbackWnd,
                                           LONG* isSent) {
    return GuardCom(L"CEnrichment::SendTextToServer", [&]() -> HRESULT {
        return PLEngineSender::SendTextToServer(ToU16(BstrText(text)), startPosition, isOriginal != 0,
                                                HandleFromWire(hCallbackWnd), isSent);
    });
}

STDMETHODIMP CEnrichment::GetWordInfoByStartPos(INT startPos, BSTR* word, UINT* phraseId) {
    if (!word) return E_POINTER;
    *word = nullptr;
    return GuardCom(L"CEnrichment::GetWordInfoByStartPos", [&]() -> HRESULT {
        std::u16string text;
        int32_t id = 0;
        if (Session().Core().GetWordInfo(startPos, text, id) && phraseId) *phraseId = static_cast<UINT>(id);
        *word = Bstr(ToWide(text)).Detach();
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::GetContextMenuData(UINT phraseId, BSTR* originalWord, SAFEARRAY** grammarOptions,
                                             SAFEARRAY** spellingOptions, SAFEARRAY** thesaurusOptions,
                                             SAFEARRAY** enrichmentOptions) {
    if (!originalWord || !grammarOptions || !spellingOptions || !thesaurusOptions || !enrichmentOptions) return E_POINTER;
    *originalWord = nullptr;
    *grammarOptions = *spellingOptions = *thesaurusOptions = *enrichmentOptions = nullptr;
    return GuardCom(L"CEnrichment::GetContextMenuData", [&]() -> HRESULT {
        ContextMenuArrays arrays;
        const HRESULT hr = PLEngineSender::GetContextMenuData(static_cast<int>(phraseId), arrays);
        if (FAILED(hr)) return hr;
        *originalWord = arrays.originalWord.Detach();
        *grammarOptions = arrays.grammar.Detach();
        *spellingOptions = arrays.spelling.Detach();
        *thesaurusOptions = arrays.thesaurus.Detach();
        *enrichmentOptions = arrays.enrichment.Detach();
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::Reset() {
    return GuardCom(L"CEnrichment::Reset", [&]() -> HRESULT {
        ClearUndoHistory();
        ReleaseEditor(false);
        toolWindows_->Shutdown();
        if (Handle()) {
            KillTimer(Handle(), kRaiseTimerId);
            Destroy();
        }
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::CloseEditor() {
    return GuardCom(L"CEnrichment::CloseEditor", [&]() -> HRESULT {
        if (!editor_) return S_OK;
        editor_->SetOutcome(2);
        editor_->OnClose();
        ReleaseEditor(true);
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::CacheEditorText() {
    return GuardCom(L"CEnrichment::CacheEditorText", [&]() -> HRESULT {
        if (!editor_) return S_OK;
        EditorPhraseOperations phrases(*editor_.Get());
        return undo_.CacheEditorText(&phrases) ? S_OK : E_FAIL;
    });
}

STDMETHODIMP CEnrichment::GetEditorText(BSTR* plainText) {
    if (!plainText) return E_POINTER;
    *plainText = nullptr;
    if (!editor_) return S_OK;
    return editor_->GetPlAreaTextHelper(plainText);
}

STDMETHODIMP CEnrichment::GetPhraseText(UINT phraseId, BSTR* phraseText) {
    if (!phraseText) return E_POINTER;
    *phraseText = nullptr;
    if (!editor_) return S_OK;
    return editor_->GetPhraseText(phraseId, phraseText);
}

STDMETHODIMP CEnrichment::CacheWordsPos() {
    undo_.ClearWordPositions();
    if (!editor_) return S_OK;
    return editor_->CacheWordsPos();
}

STDMETHODIMP CEnrichment::GetWordText(UINT wordId, BSTR* word) {
    if (!word) return E_POINTER;
    *word = nullptr;
    return GuardCom(L"CEnrichment::GetWordText", [&]() -> HRESULT {
        std::optional<std::u16string> text;
        if (!undo_.FindWordData(wordId, false, nullptr, &text)) return E_INVALIDARG;
        if (text) *word = Bstr(ToWide(*text)).Detach();
        return S_OK;
    });
}

STDMETHODIMP CEnrichment::GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT* updatedBeforeWordId, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return GuardCom(L"CEnrichment::GetInterWordsText", [&]() -> HRESULT {
        std::u16string between;
        const InterWordsResult result = undo_.GetInterWordsText(afterWordId, beforeWordId, updatedBeforeWordId, between);
        switch (result) {
        case InterWordsResult::CachedTextEmpty:
            return S_FALSE;
        case InterWordsResult::Unexpected:
            return E_UNEXPECTED;
        case InterWordsResult::Ok:
            break;
        }
        *text = Bstr(ToWide(between)).Detach();
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------------------
// The engine window

bool CEnrichment::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_TIMER:
        OnRaiseTimer();
        result = 0;
        return true;
    case wire::engine::WM_PL_OPEN_DICTIONARY:
        ToolWindows().OpenDictionary(Handle(), std::wstring());
        result = 1;
        return true;
    case wire::engine::WM_PL_OPEN_TEMPLATES:
        OpenTemplatesWindow();
        result = 0;
        return true;
    case wire::engine::WM_PL_ADD_WORD_TO_DICTIONARY:
        result = AcceptPointerMessage(message, wParam) ? OnAddWordToDictionary(reinterpret_cast<const wchar_t*>(wParam)) : 0;
        return true;
    case wire::engine::WM_PL_OPEN_SETTINGS:
        result = OnOpenSettings();
        return true;
    case wire::engine::WM_PL_OPEN_HELP:
        OpenHelpWindow();
        result = 1;
        return true;
    case WM_PL_RECHECK_TEXT:
        result = AcceptPointerMessage(message, wParam)
                     ? OnRecheck(reinterpret_cast<const wchar_t*>(wParam), static_cast<int>(lParam))
                     : 0;
        return true;
    case WM_PL_NOTIFY_WORD_DATA: {
        if (!AcceptPointerMessage(message, wParam)) {
            result = 0;
            return true;
        }
        const WordDataRecord* record = reinterpret_cast<const WordDataRecord*>(wParam);
        undo_.StoreWordData(static_cast<uint32_t>(lParam),
                            record ? reinterpret_cast<const char16_t*>(record->wordText) : nullptr,
                            record ? record->startPosition : 0);
        result = 1;
        return true;
    }
    case WM_PL_NOTIFY_DELETED_WORD:
        result = 1;
        return true;
    case wire::engine::WM_PL_UNDO:
        result = OnUndoOrRedo(true);
        return true;
    case wire::engine::WM_PL_REDO:
        result = OnUndoOrRedo(false);
        return true;
    case WM_PL_OPEN_SAMPLE_TEXT:
        if (notify_) PostMessageW(notify_, WM_PL_OPEN_SAMPLE_TEXT, 0, 0);
        result = 1;
        return true;
    case wire::engine::WM_PL_APPLY_TEMPLATE:
        result = AcceptPointerMessage(message, wParam) ? OnApplyTemplate(reinterpret_cast<const wchar_t*>(wParam)) : 0;
        return true;
    case wire::engine::WM_PL_UPDATE_PHRASE_TEXT:
        result = AcceptPointerMessage(message, wParam) ? OnUpdatePhraseText(reinterpret_cast<const wchar_t*>(wParam), lParam) : 0;
        return true;
    case WM_PL_APPLY_CHANGES:
        result = OnSave();
        return true;
    case WM_PL_EDITOR_CLOSED:
        result = OnEditorClosed(static_cast<int>(wParam));
        return true;
    case WM_PL_EDITOR_LOADED:
        result = OnEditorLoaded();
        return true;
    case WM_PL_IS_NEXT_DOC_TEXT:
    case WM_PL_CHECK_NEXT_DOC_TEXT:
        result = notify_ ? SendMessageW(notify_, message, 0, 0) : 0;
        return true;
    default:
        return PLEngineSender::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

void CEnrichment::OnRaiseTimer() {
    if (editor_) CurrentEngineHost().ActivateRootWindow(editor_->EditorWindow());
    if (raiseCounter_++ == 5 && Handle()) KillTimer(Handle(), kRaiseTimerId);
}

LRESULT CEnrichment::OnRecheck(const wchar_t* text, int startPosition) {
    if (IsBusy()) return 0;
    std::wstring recheck;
    if (text) {
        recheck = text;
    } else {
        startPosition = 0;
        if (editor_) {
            Bstr plain;
            editor_->GetPlAreaTextHelper(plain.Out());
            recheck = plain.ToString();
        }
    }
    ClearUndoHistory();
    sent_ = 0;
    PLEngineSender::SendTextToServer(ToU16(recheck), startPosition, false, Handle(), &sent_);
    if (!sent_) return 0;
    if (editor_) editor_->ShowWaitingAnimation();
    return 1;
}

LRESULT CEnrichment::OnSave() {
    if (notify_) SendMessageW(notify_, WM_PL_APPLY_CHANGES, 0, 0);
    if (editor_) {
        EditorEnrichWords words(*editor_.Get());
        SendCorrectionsReport(&words);
    } else {
        SendCorrectionsReport(nullptr);
    }
    return 1;
}

LRESULT CEnrichment::OnEditorClosed(int outcome) {
    EngineHost& host = CurrentEngineHost();
    // A closed editor is raised no more: the kept one is hidden, and raising it would take the
    // foreground from the application that the close gives it back to.
    if (Handle()) KillTimer(Handle(), kRaiseTimerId);
    const int secondsOpen = static_cast<int>(difftime(time(nullptr), editorOpenTime_));
    host.AddStatistic(FormatWideString(64, L"WindowOpen:%d sec", secondsOpen));
    // The editor leaves the application's window before it is released (a kept editor stays hidden
    // without an owner until the next check gives it one).
    if (parent_ && editor_) editor_->SetOwnerWindow(0);
    ReleaseEditor(true);
    LogMessage(LogDebug, LogLogic, L"Tarvel window closed - user %s changes", outcome == 1 ? L"accepted" : L"rejected");
    host.AddStatistic(outcome == 1 ? L"UserAccept" : L"UserReject");
    if (parent_) {
        host.ActivateRootWindow(parent_);
        parent_ = nullptr;
    }
    if (notify_) {
        PostMessageW(notify_, WM_PL_EDITOR_CLOSED, static_cast<WPARAM>(outcome), 0);
        notify_ = nullptr;
    }
    if (const HWND resident = host.FindResidentWindow()) PostMessageW(resident, WM_PL_EDITOR_FINISHED, 0, 0);
    return 1;
}

LRESULT CEnrichment::OnEditorLoaded() {
    if (editor_ && pendingText_ != kInitHiddenText) {
        WithBstr(pendingText_, [&](BSTR value) { return editor_->InitializeText(value); });
    }
    AssignWordIds();
    pageReady_ = true;
    if (IsBusy()) {
        if (editor_) editor_->ShowWaitingAnimation();
    } else if (sent_) {
        ApplyCheckResult();
    }
    if (notify_) PostMessageW(notify_, WM_PL_EDITOR_LOADED, 0, 0);
    return 0;
}

LRESULT CEnrichment::OnAddWordToDictionary(const wchar_t* text) {
    const std::wstring word = WithoutTrailingPunctuation(text ? text : L"");
    if (word.empty()) return 1;
    AddWordToDictionary(word);
    if (!editor_) return 1;
    // Every phrase of the answer that reads as the word (with or without one trailing punctuation
    // character) loses its highlight.
    std::vector<PhraseRecord> phrases;
    Session().Core().BuildPhraseList(phrases);
    editor_->CachePhrasesPos();
    for (const PhraseRecord& phrase : phrases) {
        undo_.ClearWordPositions();
        INT position = -1;
        editor_->GetPhrasePos(static_cast<ULONG>(phrase.phraseId), 0, &position);
        if (position == -1) continue;
        Bstr current;
        GetPhraseText(static_cast<UINT>(phrase.phraseId), current.Out());
        if (current.Length() == 0) continue;
        if (WithoutTrailingPunctuation(current.ToString()) != word) continue;
        editor_->UpdateHighlightPhrase(current.Get(), phrase.phraseId, 0, position);
    }
    return 1;
}

LRESULT CEnrichment::OnOpenSettings() {
    EngineHost& host = CurrentEngineHost();
    if (!host.IsIEProtectedMode()) {
        OpenSettingsWindow();
        return 0;
    }
    // A process in protected mode cannot open the settings itself; the resident program's tray window
    // opens them on its menu command (the manager window, which the resident program is found by
    // otherwise, takes no commands).
    if (const HWND tray = host.FindTrayWindow()) {
        PostMessageW(tray, WM_COMMAND, MAKEWPARAM(wire::tray::kCommandSettings, 0), 0);
    } else {
        LogMessage(LogWarning, LogLogic, L"No tray window to open the settings for a process in protected mode");
    }
    return 0;
}

LRESULT CEnrichment::OnApplyTemplate(const wchar_t* text) {
    CurrentEngineHost().OpenTextInNotepad(text ? text : L"");
    if (editor_) editor_->OnFocusPage();
    return 0;
}

LRESULT CEnrichment::OnUpdatePhraseText(const wchar_t* text, LPARAM phraseId) {
    // A tool window's page may ask too, and the editor may be gone by now: there is no phrase to change.
    if (!editor_) return 0;
    EditorPhraseOperations phrases(*editor_.Get());
    return undo_.OnUpdatePhraseText(&phrases, TextOf(text), static_cast<int32_t>(phraseId)) ? 1 : 0;
}

LRESULT CEnrichment::OnUndoOrRedo(bool undo) {
    if (!editor_) return 1;
    EditorPhraseOperations phrases(*editor_.Get());
    if (undo) {
        undo_.Undo(&phrases);
    } else {
        undo_.Redo(&phrases);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// The side requests

void CEnrichment::AddWordToDictionary(const std::wstring& word) {
    std::wstring userId;
    ReadUserId(userId);
    const std::u16string webServer = WebServerOfReportUrl(ToU16(RequestClient().UserSelectionsReportUrl()));
    const std::u16string url = BuildAddWordUrl(webServer, ToU16(userId), ToU16(word), Session().Core().ProfileName(),
                                               Session().Core().ProfileNumber());
    StartAddWordRequest(Session().AddWordClient(), ToWide(url), RequestClient().ConnectTimeout());
}

bool CEnrichment::SendCorrectionsReport(EnrichWordsSource* words) {
    const std::u16string textId = Session().Core().GetTextId();
    if (textId.empty()) return false;
    const std::u16string corrections = BuildCorrectionsList(Session().Core().Items(), words);
    if (!corrections.empty()) {
        const std::u16string url =
            BuildCorrectionsReportUrl(ToU16(RequestClient().UserSelectionsReportUrl()), textId, corrections);
        StartCorrectionsReport(ToWide(url), RequestClient().ConnectTimeout());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// What the undo model asks of the engine

bool CEnrichment::FindAnswerPhrase(int32_t phraseId, std::u16string& originalText, int32_t& colour) {
    std::vector<PhraseRecord> phrases;
    Session().Core().BuildPhraseList(phrases);
    for (const PhraseRecord& phrase : phrases) {
        if (phrase.phraseId != phraseId) continue;
        originalText = phrase.text;
        colour = phrase.colour;
        return true;
    }
    return false;
}

void CEnrichment::PhraseTextKept(int32_t phraseId, const std::u16string& text) {
    Session().Core().SetItemCurrentText(phraseId, text);
}

void CEnrichment::AddStatistic(const std::u16string& event) { CurrentEngineHost().AddStatistic(ToWide(event)); }

void CEnrichment::Log(int severity, int category, const std::u16string& text) {
    LogMessage(static_cast<LogSeverity>(severity), static_cast<LogCategory>(category), L"%s", ToWide(text).c_str());
}

void CEnrichment::ShowScriptError(const std::u16string& text, const std::u16string& caption) {
    CurrentEngineHost().ShowJScriptErrorBox(ToWide(text), ToWide(caption));
}

}  // namespace pl
