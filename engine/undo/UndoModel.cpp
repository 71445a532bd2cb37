#include "engine/undo/UndoModel.h"

#include "common/core/LogRecord.h"
#include "engine/core/CharClass.h"
#include "engine/core/Tokenizer.h"

namespace pl {

namespace {

int32_t Length(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

std::u16string Decimal(int64_t value) { return DecimalText(value); }

std::u16string Quoted(const std::u16string& text) { return u"'" + text + u"'"; }

UndoStep WordStep(uint32_t wordId, const std::u16string& oldText, const std::u16string& newText) {
    UndoStep step;
    step.kind = UndoStepKind::WordText;
    step.text = TextChange{static_cast<int32_t>(wordId), oldText, newText};
    return step;
}

UndoStep GapStep(uint32_t after, uint32_t before, const std::u16string& oldText, const std::u16string& newText) {
    UndoStep step;
    step.kind = UndoStepKind::InterWords;
    step.gap = InterWordsChange{static_cast<int32_t>(after), static_cast<int32_t>(before), oldText, newText};
    return step;
}

UndoStep MarginStep(bool leading, const std::u16string& oldText, const std::u16string& newText) {
    UndoStep step;
    step.kind = UndoStepKind::PhraseMargin;
    step.text = TextChange{leading ? 1 : 0, oldText, newText};
    return step;
}

}  // namespace

UndoModel::UndoModel(UndoModelHost& host) : host_(host) {}

// ---------------------------------------------------------------------------------------------------
// The caches

void UndoModel::StoreWordData(uint32_t wordId, const char16_t* text, int32_t position) {
    WordPosition& entry = words_[wordId];
    entry.hasText = text != nullptr;
    entry.text = text ? std::u16string(text) : std::u16string();
    entry.position = position;
}

void UndoModel::ClearWordCaches() {
    words_.clear();
    cleared_.clear();
}

bool UndoModel::CacheWordsPos(PhraseEditor* editor) {
    words_.clear();
    return editor && editor->CacheWordsPos();
}

bool UndoModel::CacheEditorText(PhraseEditor* editor) {
    if (!editor) return false;
    std::u16string text;
    bool isNull = false;
    const bool ok = editor->GetPlainText(text, isNull);
    cachedText_ = ok ? text : std::u16string();
    cachedTextEmpty_ = cachedText_.empty();
    return ok;
}

bool UndoModel::FindWordData(uint32_t wordId, bool silent, int32_t* position, std::optional<std::u16string>* text) {
    const auto found = words_.find(wordId);
    if (found == words_.end()) {
        const std::u16string message = u"Failed to find word id " + Decimal(static_cast<int32_t>(wordId)) +
                                       u" in internal cache of size " + Decimal(static_cast<int64_t>(words_.size())) +
                                       u"!";
        Log(silent ? kUndoLogWarning : kUndoLogError, kUndoLogLogic, message);
        if (!silent) host_.ShowScriptError(message, u"Jscript Exception");
        return false;
    }
    if (position) *position = found->second.position;
    if (text) *text = found->second.hasText ? std::optional<std::u16string>(found->second.text) : std::nullopt;
    return true;
}

bool UndoModel::WordText(uint32_t wordId, std::u16string& text) {
    std::optional<std::u16string> found;
    if (!FindWordData(wordId, false, nullptr, &found)) return false;
    text = found ? *found : std::u16string();
    return true;
}

InterWordsResult UndoModel::GetInterWordsText(uint32_t afterWordId, uint32_t beforeWordId,
                                              uint32_t* updatedBeforeWordId, std::u16string& text) {
    text.clear();
    if (cachedText_.empty()) return cachedTextEmpty_ ? InterWordsResult::CachedTextEmpty : InterWordsResult::Unexpected;
    // Positions come from the page's reports: they are checked against the cached text before a slice
    // is taken from it.
    int64_t start = 0;
    int64_t end = static_cast<int64_t>(cachedText_.size());
    const std::u16string entries = Decimal(static_cast<int64_t>(words_.size()));
    auto missing = [&](uint32_t id) {
        return u"GetInterWordsText - Failed to find " + Decimal(static_cast<int32_t>(id)) + u" (after = " +
               Decimal(static_cast<int32_t>(afterWordId)) + u", before = " + Decimal(static_cast<int32_t>(beforeWordId)) +
               u"). Map size is " + entries;
    };
    if (afterWordId != 0) {
        const auto after = words_.lower_bound(afterWordId);
        if (after == words_.end()) {
            Log(kUndoLogError, kUndoLogLogic, missing(afterWordId));
        } else {
            start = static_cast<int64_t>(after->second.position) + static_cast<int64_t>(after->second.text.size());
        }
    }
    if (beforeWordId != 0) {
        const auto before = words_.lower_bound(beforeWordId);
        uint32_t foundId = 0;
        if (before == words_.end()) {
            Log(kUndoLogWarning, kUndoLogLogic, missing(beforeWordId));
        } else {
            end = before->second.position;
            foundId = before->first;
        }
        if (updatedBeforeWordId) *updatedBeforeWordId = foundId;
    }
    if (start < 0 || end < start || end > static_cast<int64_t>(cachedText_.size())) {
        const std::u16string message = u"GetInterWordsText(" + Decimal(static_cast<int32_t>(afterWordId)) + u", " +
                                       Decimal(static_cast<int32_t>(beforeWordId)) +
                                       u"): Unexpected discrepancy between word positions (NotifyOrigWordData) and "
                                       u"plain text (CacheEditorText)";
        Log(kUndoLogError, kUndoLogScript, message);
        host_.ShowScriptError(message, u"Jscript Exception");
        return InterWordsResult::Unexpected;
    }
    text = cachedText_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    return InterWordsResult::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Phrase changes

bool UndoModel::OnUpdatePhraseText(PhraseEditor* editor, const std::u16string& newText, int32_t phraseId) {
    const std::u16string trimmed = TrimWhitespace(newText);
    if (trimmed != newText) {
        Log(kUndoLogError, kUndoLogLogic, u"OnUpdatePhraseText: New phrase " + Quoted(newText) + u" is not trimmed!");
    }
    // A text without a word would leave the phrase without a first word to hold its place: the page
    // never asks for one, and nothing is changed for it.
    if (trimmed.empty()) {
        Log(kUndoLogWarning, kUndoLogLogic,
            u"OnUpdatePhraseText: phrase #" + Decimal(phraseId) + u" is not changed to an empty text");
        return false;
    }
    return UpdatePhraseText(editor, phraseId, trimmed);
}

bool UndoModel::CollectPhraseWords(PhraseEditor& editor, int32_t phrasePosition, int32_t phraseEnd,
                                   std::vector<PhraseWord>& words) {
    for (const WordIdRecord& record : host_.WordIds()) {
        if (record.wordId <= 0) continue;
        const uint32_t id = static_cast<uint32_t>(record.wordId);
        if (cleared_.count(id)) continue;
        int32_t position = 0;
        std::optional<std::u16string> text;
        if (!FindWordData(id, true, &position, &text)) continue;
        if (position >= phraseEnd) break;
        if (position >= phrasePosition) words.push_back(PhraseWord{id, position, text ? *text : std::u16string()});
    }
    return words.empty() || PlaceClearedWords(editor, phraseEnd, words);
}

// The words an earlier change of this phrase emptied follow its first word, and their elements are
// still in the phrase. The page reports no place for an empty word element (it is read as a missing
// word, at the place of the next word it shows), so their places are found here from the page's gaps
// before them. Without them the phrase's trailing margin would be taken to begin after its first word,
// while the page keeps it after the last of its word elements: a second change of the phrase would
// then leave the rest of the first change's text in place.
bool UndoModel::PlaceClearedWords(PhraseEditor& editor, int32_t phraseEnd, std::vector<PhraseWord>& words) {
    for (uint32_t id = words.back().id + 1; cleared_.count(id); ++id) {
        const auto entry = words_.find(id);
        if (entry == words_.end()) break;
        std::u16string gap;
        if (!editor.GetPageInterWordsText(static_cast<int32_t>(words.back().id), static_cast<int32_t>(id), gap)) {
            return false;
        }
        const int64_t position =
            static_cast<int64_t>(words.back().position) + Length(words.back().text) + static_cast<int64_t>(gap.size());
        if (position > phraseEnd) break;
        entry->second = WordPosition{std::u16string(), true, static_cast<int32_t>(position)};
        words.push_back(PhraseWord{id, static_cast<int32_t>(position), std::u16string()});
    }
    return true;
}

bool UndoModel::GetPhraseMargins(int32_t phraseId, const std::vector<PhraseWord>& words, int32_t phrasePosition,
                                 int32_t phraseLength, std::u16string& leading, std::u16string& trailing) {
    leading.clear();
    trailing.clear();
    int32_t first = 0, last = 0;
    std::optional<std::u16string> lastText;
    if (!FindWordData(words.front().id, false, &first, nullptr)) return false;
    if (!FindWordData(words.back().id, false, &last, &lastText)) return false;
    if (cachedText_.empty()) return true;
    const int64_t phraseStart = phrasePosition;
    const int64_t phraseEnd = static_cast<int64_t>(phrasePosition) + phraseLength;
    const int64_t trailingStart = static_cast<int64_t>(last) + static_cast<int64_t>(lastText ? lastText->size() : 0);
    if (phraseStart < 0 || first < phraseStart || trailingStart < first || phraseEnd < trailingStart ||
        phraseEnd > static_cast<int64_t>(cachedText_.size())) {
        Log(kUndoLogError, kUndoLogLogic,
            u"UpdatePhraseText: the words of phrase #" + Decimal(phraseId) +
                u" lie outside the phrase in the page's text");
        return false;
    }
    leading = cachedText_.substr(static_cast<size_t>(phraseStart), static_cast<size_t>(first - phraseStart));
    trailing = cachedText_.substr(static_cast<size_t>(trailingStart), static_cast<size_t>(phraseEnd - trailingStart));
    return true;
}

bool UndoModel::UpdatePhraseText(PhraseEditor* editor, int32_t phraseId, const std::u16string& newText) {
    if (!editor) return false;
    UndoAction action;
    action.phraseId = phraseId;
    std::u16string original;
    int32_t colour = -1;
    if (host_.FindAnswerPhrase(phraseId, original, colour)) {
        action.originalText = original;
        action.colour = colour;
    }

    if (!editor->CachePhrasesPos()) return false;
    words_.clear();  // the phrase's position is looked up afresh, and the words with it
    const int32_t phrasePosition = editor->GetPhrasePos(phraseId, false);
    if (phrasePosition == -1) {
        Log(kUndoLogError, kUndoLogLogic, u"UpdatePhraseText: Failed to get position of phrase #" + Decimal(phraseId) + u"!");
        return false;
    }
    std::u16string current;
    if (!editor->GetPhraseText(phraseId, current)) return false;
    action.textBefore = current;
    action.textAfter = newText;

    std::vector<PhraseWord> words;
    if (!host_.WordIds().empty()) {
        if (!CacheWordsPos(editor) || !CacheEditorText(editor)) return false;
        const int64_t phraseEnd = static_cast<int64_t>(phrasePosition) + Length(current);
        if (phraseEnd > INT32_MAX) return false;
        if (!CollectPhraseWords(*editor, phrasePosition, static_cast<int32_t>(phraseEnd), words)) return false;
    }

    if (words.empty()) {
        // No word element: the whole text is the phrase's leading margin.
        if (!editor->SetPhraseMarginText(phraseId, true, newText)) return false;
        action.steps.push_back(MarginStep(true, current, newText));
    } else {
        std::u16string leading, trailing;
        if (!GetPhraseMargins(phraseId, words, phrasePosition, Length(current), leading, trailing)) return false;
        TokenList tokens;
        TokenizeText(newText, tokens);
        const std::u16string firstToken = tokens.empty() ? std::u16string() : tokens.front().text;
        std::u16string remaining = newText.substr(firstToken.size());

        std::u16string text;
        if (!WordText(words[0].id, text)) return false;
        if (text != firstToken) {
            if (!editor->SetWordText(static_cast<int32_t>(words[0].id), firstToken)) return false;
            action.steps.push_back(WordStep(words[0].id, text, firstToken));
        }
        bool restEmpty = true;
        for (size_t i = 1; i < words.size() && restEmpty; ++i) {
            if (!WordText(words[i].id, text)) return false;
            restEmpty = text.empty();
        }
        for (size_t i = 1; i < words.size(); ++i) {
            std::u16string gap;
            if (GetInterWordsText(words[i - 1].id, words[i].id, nullptr, gap) != InterWordsResult::Ok) return false;
            if (i == 1 && !restEmpty && !remaining.empty()) {
                if (gap != remaining) {
                    if (!editor->SetInterWordsText(static_cast<int32_t>(words[0].id), static_cast<int32_t>(words[1].id),
                                                   remaining)) {
                        return false;
                    }
                    action.steps.push_back(GapStep(words[0].id, words[1].id, gap, remaining));
                }
                remaining.clear();
            } else if (!gap.empty()) {
                if (!editor->SetInterWordsText(static_cast<int32_t>(words[i - 1].id), static_cast<int32_t>(words[i].id),
                                               std::u16string())) {
                    return false;
                }
                action.steps.push_back(GapStep(words[i - 1].id, words[i].id, gap, std::u16string()));
            }
            if (!WordText(words[i].id, text)) return false;
            if (!text.empty()) {
                if (!editor->SetWordText(static_cast<int32_t>(words[i].id), std::u16string())) return false;
                action.steps.push_back(WordStep(words[i].id, text, std::u16string()));
                cleared_.insert(words[i].id);
            }
        }
        if (remaining != trailing) {
            if (!editor->SetPhraseMarginText(phraseId, false, remaining)) return false;
            action.steps.push_back(MarginStep(false, trailing, remaining));
        }
        if (!leading.empty()) {
            if (!editor->SetPhraseMarginText(phraseId, true, std::u16string())) return false;
            action.steps.push_back(MarginStep(true, leading, std::u16string()));
        }
    }

    undo_.push_back(std::move(action));
    if (undo_.size() == 1) editor->EnableUndoButton(true);
    // A redo recorded before this change would write its texts over what this change made of the
    // page: what it expects to find there is gone. A new change ends the redo history, as users expect
    // of undo.
    if (!redo_.empty()) {
        redo_.clear();
        editor->EnableRedoButton(false);
    }
    host_.PhraseTextKept(phraseId, newText);
    return true;
}

void UndoModel::ApplyStep(PhraseEditor& editor, int32_t phraseId, const UndoStep& step, bool undo) {
    const char16_t* const verb = undo ? u"Undo: " : u"Redo: ";
    switch (step.kind) {
    case UndoStepKind::PhraseMargin: {
        const std::u16string& text = undo ? step.text.oldText : step.text.newText;
        editor.SetPhraseMarginText(phraseId, step.text.key != 0, text);
        if (!undo) {
            Log(kUndoLogDebug, kUndoLogLogic,
                std::u16string(verb) + u"SetPhraseMarginText(phraseid=" + Decimal(phraseId) + u", isleading=" +
                    Decimal(step.text.key) + u")=" + Quoted(step.text.newText) + u" (was " + Quoted(step.text.oldText) +
                    u")");
        }
        break;
    }
    case UndoStepKind::WordText: {
        const uint32_t wordId = static_cast<uint32_t>(step.text.key);
        editor.SetWordText(step.text.key, undo ? step.text.oldText : step.text.newText);
        if (step.text.newText.empty()) {
            if (undo) {
                cleared_.erase(wordId);
            } else {
                cleared_.insert(wordId);
            }
        }
        if (!undo) {
            Log(kUndoLogDebug, kUndoLogLogic,
                std::u16string(verb) + u"SetWordText(" + Decimal(step.text.key) + u")=" + Quoted(step.text.newText) +
                    u" (was " + Quoted(step.text.oldText) + u")");
        }
        break;
    }
    case UndoStepKind::InterWords: {
        const std::u16string& text = undo ? step.gap.oldText : step.gap.newText;
        const std::u16string& was = undo ? step.gap.newText : step.gap.oldText;
        editor.SetInterWordsText(step.gap.afterWordId, step.gap.beforeWordId, text);
        Log(kUndoLogDebug, kUndoLogLogic,
            std::u16string(verb) + u"SetInterWordsText(" + Decimal(step.gap.afterWordId) + u", " +
                Decimal(step.gap.beforeWordId) + u")=" + Quoted(text) + u" (was " + Quoted(was) + u")");
        break;
    }
    }
}

void UndoModel::Undo(PhraseEditor* editor) {
    if (!editor || undo_.empty()) return;
    host_.AddStatistic(u"Undo");
    editor->CacheWordsPos();
    UndoAction action = std::move(undo_.back());
    undo_.pop_back();
    if (undo_.empty()) editor->EnableUndoButton(false);
    if (editor->GetPhrasePos(action.phraseId, true) == -1) return;  // the phrase has left the page
    redo_.push_back(action);
    if (redo_.size() == 1) editor->EnableRedoButton(true);
    for (auto step = action.steps.rbegin(); step != action.steps.rend(); ++step) ApplyStep(*editor, action.phraseId, *step, true);
    const bool asAnswered = action.originalText && action.textBefore == *action.originalText;
    editor->NotifyUndoRedoPhrase(action.phraseId, true, asAnswered ? action.colour : 0, asAnswered);
    host_.PhraseTextKept(action.phraseId, action.textBefore);
}

void UndoModel::Redo(PhraseEditor* editor) {
    if (!editor || redo_.empty()) return;
    host_.AddStatistic(u"Redo");
    editor->CacheWordsPos();
    UndoAction action = std::move(redo_.back());
    redo_.pop_back();
    if (redo_.empty()) editor->EnableRedoButton(false);
    if (editor->GetPhrasePos(action.phraseId, true) == -1) return;
    undo_.push_back(action);
    if (undo_.size() == 1) editor->EnableUndoButton(true);
    for (auto step = action.steps.rbegin(); step != action.steps.rend(); ++step) ApplyStep(*editor, action.phraseId, *step, false);
    const bool asAnswered = action.originalText && action.textAfter == *action.originalText;
    editor->NotifyUndoRedoPhrase(action.phraseId, false, asAnswered ? action.colour : 0, asAnswered);
    host_.PhraseTextKept(action.phraseId, action.textAfter);
}

void UndoModel::ClearUndoHistory(PhraseEditor* editor) {
    undo_.clear();
    redo_.clear();
    if (editor) {
        editor->EnableUndoButton(false);
        editor->EnableRedoButton(false);
    }
}

}  // namespace pl
