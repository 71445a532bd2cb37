#include "hook/word/DocHandler.h"

#include <algorithm>

#include "common/win/WideText.h"
#include "common/services/Log.h"
#include "common/statistics/StatisticsClient.h"
#include "hook/OfficeAccess.h"

namespace pl {

namespace {

const LONG kCollapseStart = 1;
const LONG kCollapseEnd = 0;
// A part cut or re-chosen for its length is collected again; a paragraph cut to 3000 characters is
// never cut again, so two rounds suffice and more would be a fault.
const int kMaxCollectDepth = 4;
const wchar_t kCaption[] = L"Penlark";

// An error of Word's object model, with what Word said; thrown by the calls below and caught by each
// operation that Word's errors end.
struct WordError {
    AutomationError error;
};

void Fail(const Automation& from) { throw WordError{from.LastError()}; }

Automation Object(const Automation& from, const wchar_t* name, std::initializer_list<VARIANT> arguments = {}) {
    Automation result;
    if (FAILED(from.GetObject(name, result, arguments))) Fail(from);
    return result;
}

// An object that may be missing (a paragraph's Next at the end): empty then.
Automation OptionalObject(const Automation& from, const wchar_t* name) {
    Automation result;
    const HRESULT hr = from.GetObject(name, result);
    if (hr == E_NOINTERFACE) return Automation();
    if (FAILED(hr)) Fail(from);
    return result;
}

Automation Item(const Automation& collection, LONG index) { return Object(collection, L"Item", {LongArgument(index)}); }

LONG Long(const Automation& from, const wchar_t* name) {
    LONG value = 0;
    if (FAILED(from.GetLong(name, value))) Fail(from);
    return value;
}

std::wstring Text(const Automation& from) {
    std::wstring text;
    if (FAILED(from.GetText(L"Text", text))) Fail(from);
    return text;
}

void PutText(const Automation& to, const std::wstring& text) {
    if (FAILED(to.PutText(L"Text", text))) Fail(to);
}

void SetRange(const Automation& range, LONG start, LONG end) {
    if (FAILED(range.Call(L"SetRange", {LongArgument(start), LongArgument(end)}))) Fail(range);
}

void Invoke(const Automation& on, const wchar_t* name, std::initializer_list<VARIANT> arguments = {}) {
    if (FAILED(on.Call(name, arguments))) Fail(on);
}

bool IsBlank(const std::wstring& text) { return docwords::IsBlankText(ToU16(text)); }

// The paragraph's range text is not blank.
bool HasText(const Automation& paragraph) { return !IsBlank(Text(Object(paragraph, L"Range"))); }

size_t TrailingLength(const std::wstring& text) {
    std::u16string word = ToU16(text), leading, trailing;
    docwords::SplitWordText(word, leading, trailing);
    return word.empty() ? std::wstring::npos : trailing.size();
}

}  // namespace

// The editor's answers through the client proxy, for the write-back.
class DocHandler::EditorAnswers : public docwords::WriteBackEditor {
public:
    explicit EditorAnswers(PLEngineClientProxy& proxy) : proxy_(proxy) {}

    Answer InterWordsText(uint32_t after, uint32_t before, uint32_t& updatedBefore, std::u16string& text) override {
        UINT updated = 0;
        std::wstring answer;
        const HRESULT hr = proxy_.GetInterWordsText(after, before, updated, answer);
        if (FAILED(hr)) return Failed(hr, L"GetInterWordsText");
        if (before != 0) updatedBefore = updated;
        text = ToU16(answer);
        return Answer::Ok;
    }
    Answer WordText(uint32_t wordId, std::u16string& text) override {
        std::wstring answer;
        const HRESULT hr = proxy_.GetWordText(wordId, answer);
        if (FAILED(hr)) return Failed(hr, L"GetWordText");
        text = ToU16(answer);
        return Answer::Ok;
    }

    const AutomationError& Error() const { return error_; }

private:
    Answer Failed(HRESULT hr, const wchar_t* request) {
        error_.hr = hr;
        error_.description = std::wstring(L"The editor did not answer ") + request;
        LogMessage(LogWarning, LogDocument, L"%s failed with error %#x", request, static_cast<unsigned>(hr));
        return hr == E_POINTER ? Answer::NoAnswer : Answer::NoServer;
    }

    PLEngineClientProxy& proxy_;
    AutomationError error_;
};

// Word's side of the write-back: each entry's own range, so that the text written takes that word's
// formatting.
class DocHandler::DocumentWriter : public docwords::WriteBackDocument {
public:
    DocumentWriter(std::vector<Automation>& words, std::vector<Automation>& gaps) : words_(words), gaps_(gaps) {}

    bool ReplaceWord(size_t index, int32_t rangeStart, int32_t start, int32_t end, const std::u16string& text) override {
        return Guard([&] {
            const Automation& range = words_.at(index);
            SetRange(range, start, end);
            PutText(range, ToWide(text));
            SetRange(range, rangeStart, start + static_cast<LONG>(text.size()));
        });
    }
    bool ReplaceGap(size_t index, int32_t start, int32_t end, const std::u16string& text) override {
        return Guard([&] {
            const Automation& range = gaps_.at(index);
            SetRange(range, start, end);
            PutText(range, ToWide(text));
            SetRange(range, start, start + static_cast<LONG>(text.size()));
        });
    }
    bool PlaceCaretAfter(size_t index) override {
        return Guard([&] {
            const Automation& range = words_.at(index);
            Invoke(range, L"Collapse", {LongArgument(kCollapseEnd)});
            Invoke(range, L"Select");
        });
    }

    const AutomationError& Error() const { return error_; }

private:
    template <typename Work>
    bool Guard(Work work) {
        try {
            work();
            return true;
        } catch (const WordError& failure) {
            error_ = failure.error;
            return false;
        }
    }

    std::vector<Automation>& words_;
    std::vector<Automation>& gaps_;
    AutomationError error_;
};

DocHandler::DocHandler(const Automation& application, HWND target, HWND notify)
    : application_(application), target_(target), notify_(notify) {}

DocHandler::~DocHandler() {
    clientProxy_.ShutdownEmbeddedServer();
    clientProxy_.DestroyWindow();
    clientProxy_.SetListener(nullptr);
}

bool DocHandler::PrepareText(bool notCompose) {
    try {
        const Automation document = Object(application_, L"ActiveDocument");
        const Automation selection = Object(application_, L"Selection");
        Automation range = Object(selection, L"Range");
        initialSelection_ = Object(range, L"Duplicate");
        hasSelection_ = Text(selection).size() >= docwords::kSelectionMinUnits;
        AddStatistic(hasSelection_ ? L"Selection:Yes" : L"Selection:No");
        if (!hasSelection_ && !notCompose) {
            const Automation mail = GetMailTextRange(document);
            if (!mail) throw WordError{AutomationError{E_FAIL, L"The mail text was not found"}};
            SetRange(range, Long(mail, L"Start"), Long(mail, L"End"));
            hasSelection_ = Text(range).size() >= docwords::kSelectionMinUnits;
        }
        if (hasSelection_) {
            const Automation paragraphs = Object(range, L"Paragraphs");
            currentPart_ = Item(paragraphs, Long(paragraphs, L"Count"));
        } else {
            Automation paragraph;
            FindFirstNonBlankParagraph(range, paragraph);
            range = paragraph;
        }
        if (CollectWords(range, 0)) return true;
    } catch (const WordError& failure) {
        LogMessage(LogWarning, LogDocument, L"Word did not give the text to check (%#x '%s')",
                   static_cast<unsigned>(failure.error.hr), failure.error.description.c_str());
    }
    MessageBoxW(nullptr, L"Can't find text", kCaption, MB_ICONWARNING);
    return false;
}

bool DocHandler::FindFirstNonBlankParagraph(const Automation& range, Automation& result) {
    const Automation first = Item(Object(range, L"Paragraphs"), 1);
    currentPart_ = first;
    const Automation following = OptionalObject(first, L"Next");
    for (Automation paragraph = first; paragraph; paragraph = OptionalObject(paragraph, L"Previous")) {
        if (!HasText(paragraph)) continue;
        currentPart_ = paragraph;
        result = Object(paragraph, L"Range");
        return true;
    }
    for (Automation paragraph = following; paragraph; paragraph = OptionalObject(paragraph, L"Next")) {
        if (!HasText(paragraph)) continue;
        currentPart_ = paragraph;
        result = Object(paragraph, L"Range");
        return true;
    }
    currentPart_ = Item(Object(Object(application_, L"ActiveDocument"), L"Paragraphs"), 1);
    result = range;
    return false;
}

bool DocHandler::CollectWords(const Automation& range) {
    try {
        return CollectWords(range, 0);
    } catch (const WordError& failure) {
        LogMessage(LogWarning, LogDocument, L"The words of the part were not collected (%#x '%s')",
                   static_cast<unsigned>(failure.error.hr), failure.error.description.c_str());
        return false;
    }
}

bool DocHandler::CollectWords(Automation range, int depth) {
    words_.Clear();
    wordRanges_.clear();
    gapRanges_.clear();
    assignStarts_.clear();
    if (depth > kMaxCollectDepth) return false;

    // The part runs from the first word that is not blank to the end of the last one's text.
    const Automation words = Object(range, L"Words");
    const LONG count = Long(words, L"Count");
    LONG first = 0, last = 0;
    for (LONG i = 1; i <= count; ++i) {
        const Automation word = Item(words, i);
        if (TrailingLength(Text(word)) == std::wstring::npos) continue;
        first = Long(word, L"Start");
        break;
    }
    for (LONG i = count; i >= 1; --i) {
        const Automation word = Item(words, i);
        const size_t trailing = TrailingLength(Text(word));
        if (trailing == std::wstring::npos) continue;
        last = Long(word, L"End") - static_cast<LONG>(trailing);
        break;
    }
    SetRange(range, first, last);
    // The part going to the editor is what the user sees selected.
    Invoke(range, L"Select");

    const Automation formatted = Object(Object(range, L"FormattedText"), L"Words");
    const LONG formattedCount = Long(formatted, L"Count");
    if (formattedCount > 0) {
        // A part that begins or ends inside a word takes the whole word.
        const LONG start = Long(range, L"Start"), end = Long(range, L"End");
        const LONG wordsStart = Long(Item(formatted, 1), L"Start");
        const LONG wordsEnd = Long(Item(formatted, formattedCount), L"End");
        if (wordsStart < start || wordsEnd > end) SetRange(range, std::min(start, wordsStart), std::max(end, wordsEnd));
    }
    textToCheck_ = Text(range);

    if (textToCheck_.size() >= docwords::kTooLongUnits && !cutFlag_) {
        if (Long(Object(range, L"Paragraphs"), L"Count") < 2) {
            cutFlag_ = true;
            const LONG start = Long(range, L"Start");
            SetRange(range, start, start + docwords::kPartUnits);
        } else {
            Invoke(range, L"Collapse", {LongArgument(kCollapseStart)});
            Automation paragraph;
            FindFirstNonBlankParagraph(range, paragraph);
            range = paragraph;
        }
        return CollectWords(range, depth + 1);
    }
    cutFlag_ = false;
    textToCheck_ = ToWide(docwords::CollapseCellMarks(ToU16(textToCheck_)));
    basePosition_ = Long(range, L"Start");

    for (LONG i = 1; i <= formattedCount; ++i) {
        Automation word = Item(formatted, i);
        const std::wstring text = Text(word);
        const LONG start = Long(word, L"Start");
        const LONG end = Long(word, L"End");
        int32_t trimmedEnd = 0;
        const size_t before = words_.Words().size();
        switch (words_.Add(ToU16(text), start, end, trimmedEnd)) {
        case docwords::WordList::Step::Skipped:
            break;
        case docwords::WordList::Step::Joined:
            SetRange(wordRanges_.back(), words_.Words().back().start, trimmedEnd);
            break;
        case docwords::WordList::Step::Added:
            SetRange(word, start, trimmedEnd);
            if (before > 0) {
                Automation gap = Object(wordRanges_.back(), L"Duplicate");
                SetRange(gap, words_.Gaps().back().start, start);
                words_.Gaps().back().text = ToU16(Text(gap));
                gapRanges_.push_back(gap);
            }
            wordRanges_.push_back(word);
            break;
        }
    }
    words_.SetPartText(ToU16(textToCheck_), basePosition_);
    return true;
}

bool DocHandler::ShowEditor() {
    AddStatistic(L"wwordopen");
    clientProxy_.SetListener(this);
    const HRESULT hr = clientProxy_.CheckText(GetAncestor(target_, GA_ROOT), notify_, textToCheck_);
    if (hr != S_OK) {
        LogMessage(LogError, LogDocument, L"EngineClientProxy.CheckText failed with error %#x for a Word document",
                   static_cast<unsigned>(hr));
        // No editor of ours will send its outcome: the listener link ends here.
        clientProxy_.SetListener(nullptr);
        return false;
    }
    return true;
}

int DocHandler::EnumerateWords(EnumerateWordsCallback callback, void* user) {
    const std::vector<docwords::WordEntry>& entries = words_.Words();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring text = ToWide(entries[i].text);
        if (!callback(text.c_str(), words_.EditorPosition(i, basePosition_), user)) return 0;
    }
    return 1;
}

void DocHandler::SetText(const wchar_t* text) { textToCheck_ = text ? text : L""; }

void DocHandler::AssignIdToWord(const wchar_t*, int wordId, int startPosition) {
    try {
        if (assignStarts_.size() != wordRanges_.size()) {
            assignStarts_.clear();
            for (const Automation& range : wordRanges_) assignStarts_.push_back(Long(range, L"Start"));
        }
    } catch (const WordError& failure) {
        assignStarts_.clear();
        LogMessage(LogWarning, LogDocument, L"The word id %d found no word (%#x '%s')", wordId,
                   static_cast<unsigned>(failure.error.hr), failure.error.description.c_str());
        return;
    }
    const size_t index = words_.FindAtEditorPosition(assignStarts_, basePosition_, startPosition);
    if (index >= words_.Words().size()) return;
    docwords::WordEntry& entry = words_.Words()[index];
    entry.wordId = static_cast<uint32_t>(wordId);
    entry.position = startPosition;
}

void DocHandler::AssignIdToWordsDone() { assignStarts_.clear(); }

Automation DocHandler::FindNextPart() {
    if (!currentPart_) return Automation();
    try {
        for (Automation paragraph = OptionalObject(currentPart_, L"Next"); paragraph;
             paragraph = OptionalObject(paragraph, L"Next")) {
            if (HasText(paragraph)) return paragraph;
        }
    } catch (const WordError& failure) {
        LogMessage(LogWarning, LogDocument, L"The next part was not found (%#x '%s')",
                   static_cast<unsigned>(failure.error.hr), failure.error.description.c_str());
    }
    return Automation();
}

int DocHandler::CheckNextPart() {
    const Automation next = FindNextPart();
    if (!next) return 0;
    currentPart_ = next;
    try {
        if (!CollectWords(Object(next, L"Range"), 0)) return 0;
    } catch (const WordError& failure) {
        LogMessage(LogWarning, LogDocument, L"The next part was not collected (%#x '%s')",
                   static_cast<unsigned>(failure.error.hr), failure.error.description.c_str());
        return 0;
    }
    const HRESULT hr = clientProxy_.SendCheckText(textToCheck_);
    if (FAILED(hr)) {
        LogMessage(LogWarning, LogDocument, L"The next part did not go to the editor (%#x)", static_cast<unsigned>(hr));
    }
    return 1;
}

void DocHandler::ShowApplyError(const AutomationError& error) {
    wchar_t text[1024] = {};
    _snwprintf(text, 1023,
               L"Unexpected error occured while trying to apply changes: '%s ('%s')'.\nPlease contact the Penlark "
               L"support for more info",
               error.description.c_str(), error.MessageText().c_str());
    applyBoxShown_ = true;
    MessageBoxW(nullptr, text, kCaption, MB_ICONERROR);
}

bool DocHandler::ApplyChanges() {
    applyBoxShown_ = false;
    std::wstring editorText;
    const HRESULT read = clientProxy_.GetEditorText(editorText);
    if (FAILED(read)) {
        // Without the editor's text there is nothing sound to write: the document stays as it is.
        LogMessage(LogError, LogDocument, L"The editor's text could not be read (%#x); nothing is applied",
                   static_cast<unsigned>(read));
        return false;
    }
    LogMessage(LogInfo, LogDocument, L"Applying %d chars from editor text to MSWord document ('%s')",
               static_cast<int>(editorText.size()), ToWide(docwords::LoggedText(ToU16(editorText))).c_str());
    try {
        if (words_.Words().empty()) {
            PutText(initialSelection_, editorText);
            return true;
        }
        if (FAILED(clientProxy_.CacheWordsPos()) || FAILED(clientProxy_.CacheEditorText())) return false;
        const LONG position = Long(wordRanges_.front(), L"Start");
        EditorAnswers editor(clientProxy_);
        DocumentWriter writer(wordRanges_, gapRanges_);
        switch (docwords::WriteBack(words_, position, editor, writer)) {
        case docwords::WriteBackOutcome::Applied:
            return true;
        case docwords::WriteBackOutcome::EditorMissing:
            return false;
        case docwords::WriteBackOutcome::EditorSilent:
            ShowApplyError(editor.Error());
            return false;
        case docwords::WriteBackOutcome::DocumentFailed:
            ShowApplyError(writer.Error());
            return false;
        }
    } catch (const WordError& failure) {
        ShowApplyError(failure.error);
    }
    return false;
}

bool DocHandler::HandlePLWindowClosed(int code) {
    if ((code == kRejected || code == kUnloading) && initialSelection_) {
        if (FAILED(initialSelection_.Call(L"Select"))) {
            LogMessage(LogWarning, LogDocument, L"HandlePLWindowClosed failed to select document text ('%s').",
                       initialSelection_.LastError().description.c_str());
        }
    }
    clientProxy_.SetListener(nullptr);
    if (clientProxy_.IsEditorOpen() && clientProxy_.UsesSingleton()) clientProxy_.CloseEditor();
    return true;
}

}  // namespace pl
