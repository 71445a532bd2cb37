#include "engine/Enrichment.h"

#include <algorithm>
#include <functional>

#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/services/Format.h"
#include "common/services/Log.h"
#include "common/wire/WireHandle.h"
#include "engine/EngineHost.h"
#include "engine/EngineMessages.h"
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

}  // namespace

CEnrichment::CEnrichment() = default;

CEnrichment::~CEnrichment() {
    GuardCom(L"CEnrichment::~CEnrichment", [this]() -> HRESULT { return Reset(); });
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
    if (!editor_) return;
    editor_->EnableUndoButton(0);
    editor_->EnableRedoButton(0);
}

void CEnrichment::ClearWordCaches() {
    wordPositions_.clear();
    clearedWordIds_.clear();
}

void CEnrichment::ReleaseEditor(bool keepIfSingleton) {
    ResetRequest();
    ClearWordCaches();
    if (editor_ && !(keepIfSingleton && CurrentEngineHost().IsSingletonEditorEnabled())) {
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

// The tool windows are HTML windows of their own; this library does not carry them yet.
STDMETHODIMP CEnrichment::OpenSettingsWindow() { return E_NOTIMPL; }
STDMETHODIMP CEnrichment::OpenTemplatesWindow() { return E_NOTIMPL; }
STDMETHODIMP CEnrichment::OpenHelpWindow() { return E_NOTIMPL; }
STDMETHODIMP CEnrichment::OpenPromotionWindow(BSTR, LONG, LONG) { return E_NOTIMPL; }
STDMETHODIMP CEnrichment::OpenWelcomeWindow(INT64, INT64* hCreatedWnd) {
    if (hCreatedWnd) *hCreatedWnd = 0;
    return E_NOTIMPL;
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
        Bstr text;
        const HRESULT hr = editor_->GetPlAreaTextHelper(text.Out());
        cachedEditorText_ = text.ToString();
        cachedTextEmpty_ = cachedEditorText_.empty();
        return hr;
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
    wordPositions_.clear();
    if (!editor_) return S_OK;
    return editor_->CacheWordsPos();
}

STDMETHODIMP CEnrichment::GetWordText(UINT wordId, BSTR* word) {
    if (!word) return E_POINTER;
    *word = nullptr;
    return GuardCom(L"CEnrichment::GetWordText", [&]() -> HRESULT { return FindWordData(wordId, false, nullptr, word); });
}

HRESULT CEnrichment::FindWordData(UINT wordId, bool silent, int* position, BSTR* text) {
    const auto found = wordPositions_.find(wordId);
    if (found == wordPositions_.end()) {
        const std::wstring message = FormatWideString(256, L"Failed to find word id %d in internal cache of size %d!",
                                                      static_cast<int>(wordId), static_cast<int>(wordPositions_.size()));
        LogMessage(silent ? LogWarning : LogError, LogLogic, L"%s", message.c_str());
        if (!silent) CurrentEngineHost().ShowJScriptErrorBox(message, L"Jscript Exception");
        return E_INVALIDARG;
    }
    if (position) *position = found->second.position;
    if (text) *text = found->second.hasText ? Bstr(found->second.text).Detach() : nullptr;
    return S_OK;
}

const CEnrichment::WordPosition* CEnrichment::FindAtOrAfter(UINT wordId, UINT& foundId) const {
    const auto entry = wordPositions_.lower_bound(wordId);
    if (entry == wordPositions_.end()) return nullptr;
    foundId = entry->first;
    return &entry->second;
}

STDMETHODIMP CEnrichment::GetInterWordsText(UINT afterWordId, UINT beforeWordId, UINT* updatedBeforeWordId, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return GuardCom(L"CEnrichment::GetInterWordsText", [&]() -> HRESULT {
        if (cachedEditorText_.empty()) return cachedTextEmpty_ ? S_FALSE : E_UNEXPECTED;
        size_t start = 0;
        size_t end = cachedEditorText_.size();
        const int entries = static_cast<int>(wordPositions_.size());
        UINT foundId = 0;
        if (afterWordId != 0) {
            if (const WordPosition* after = FindAtOrAfter(afterWordId, foundId)) {
                start = static_cast<size_t>(std::max(0, after->position)) + after->text.size();
            } else {
                LogMessage(LogError, LogLogic, L"GetInterWordsText - Failed to find %d (after = %d, before = %d). Map size is %d",
                           afterWordId, afterWordId, beforeWordId, entries);
            }
        }
        if (beforeWordId != 0) {
            foundId = 0;
            if (const WordPosition* before = FindAtOrAfter(beforeWordId, foundId)) {
                end = static_cast<size_t>(std::max(0, before->position));
            } else {
                LogMessage(LogWarning, LogLogic, L"GetInterWordsText - Failed to find %d (after = %d, before = %d). Map size is %d",
                           beforeWordId, afterWordId, beforeWordId, entries);
            }
            if (updatedBeforeWordId) *updatedBeforeWordId = foundId;
        }
        if (end < start || end > cachedEditorText_.size()) {
            const std::wstring message = FormatWideString(
                512,
                L"GetInterWordsText(%d, %d): Unexpected discrepancy between word positions (NotifyOrigWordData) and plain "
                L"text (CacheEditorText)",
                afterWordId, beforeWordId);
            LogMessage(LogError, LogScript, L"%s", message.c_str());
            CurrentEngineHost().ShowJScriptErrorBox(message, L"Jscript Exception");
            return E_UNEXPECTED;
        }
        *text = Bstr(cachedEditorText_.substr(start, end - start)).Detach();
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
    case WM_PL_RECHECK_TEXT:
        result = AcceptPointerMessage(message)
                     ? OnRecheck(reinterpret_cast<const wchar_t*>(wParam), static_cast<int>(lParam))
                     : 0;
        return true;
    case WM_PL_NOTIFY_WORD_DATA: {
        if (!AcceptPointerMessage(message)) {
            result = 0;
            return true;
        }
        const WordDataRecord* record = reinterpret_cast<const WordDataRecord*>(wParam);
        WordPosition& entry = wordPositions_[static_cast<UINT>(lParam)];
        entry.hasText = record && record->wordText;
        entry.text = entry.hasText ? record->wordText : L"";
        entry.position = record ? record->startPosition : 0;
        result = 1;
        return true;
    }
    case WM_PL_NOTIFY_DELETED_WORD:
        result = 1;
        return true;
    case WM_PL_OPEN_SAMPLE_TEXT:
        if (notify_) PostMessageW(notify_, WM_PL_OPEN_SAMPLE_TEXT, 0, 0);
        result = 1;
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
    return 1;
}

LRESULT CEnrichment::OnEditorClosed(int outcome) {
    EngineHost& host = CurrentEngineHost();
    const int secondsOpen = static_cast<int>(difftime(time(nullptr), editorOpenTime_));
    host.AddStatistic(FormatWideString(64, L"WindowOpen:%d sec", secondsOpen));
    ReleaseEditor(true);
    LogMessage(LogDebug, LogLogic, L"Tarvel window closed - user %s changes", outcome == 1 ? L"accepted" : L"rejected");
    host.AddStatistic(outcome == 1 ? L"UserAccept" : L"UserReject");
    if (parent_) {
        host.ActivateRootWindow(parent_);
        parent_ = nullptr;
        if (editor_) editor_->SetOwnerWindow(0);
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

}  // namespace pl
