#include "engine/pagemodel/EditorPageModel.h"

#include <algorithm>

#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/PageModelReport.h"

namespace pl {

const char16_t kTextAreaId[] = u"plArea";

namespace {

int32_t SpanIdNumber(const PageNode& node, const char16_t* prefix) {
    if (!IsElementTag(node, u"span")) return 0;
    std::u16string id;
    if (!node.GetAttribute(u"id", &id)) return 0;
    return StringIdToNumberHelper(prefix, id, true, nullptr);
}

int32_t Length(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

int32_t WordIdOfElement(const PageNode& node) { return std::max(0, SpanIdNumber(node, kWordIdPrefix)); }
int32_t PhraseIdOfElement(const PageNode& node) { return std::max(0, SpanIdNumber(node, kPhraseIdPrefix)); }

void PageWalk::Restart() {
    hasPointer_ = false;
    position_ = 0;
    pointerChars_ = 0;
    mark_ = PlainTextMark();
}

bool PageWalk::Move(PlainTextCursor& cursor, int32_t from, int32_t n, int* passed) {
    PlainTextMark mark;
    const bool reached = MoveForwardChars(cursor, n, passed, &mark);
    if (mark.before) {
        mark_.before = std::move(mark.before);
        mark_.start = from + mark.start;
    }
    return reached;
}

PlainTextCursor PageWalk::FindPointer(const PageNodePtr& textArea) {
    if (pointerChars_ > 0 && mark_.before && mark_.before->Child()) {
        const PlainTextCursor hint = *mark_.before;
        if (std::optional<PlainTextCursor> before = PlainTextCursor::Before(textArea, true, hint.Child(), &hint)) {
            const int32_t from = mark_.start;
            Move(*before, from, pointerChars_ - from, nullptr);
            return *before;
        }
    }
    PlainTextCursor running(textArea, true);
    Move(running, 0, pointerChars_, nullptr);
    return running;
}

PageTextRange PageWalk::Select(const PageNodePtr& textArea, int32_t start, int32_t end, PageModelReporter* reporter) {
    if (!hasPointer_) {
        Restart();
        hasPointer_ = true;
    }
    PlainTextCursor running = FindPointer(textArea);
    int passed = 0;
    if (start - position_ > 0) {
        Move(running, pointerChars_, start - position_, &passed);
        pointerChars_ += passed;
    }
    PlainTextCursor startPointer = running;
    bool complete = Move(running, pointerChars_, end - start, &passed);
    if (end - start > 0) pointerChars_ += passed;
    if (!complete && reporter) {
        std::u16string text = u"End of plArea reached while looking for chars between index " + DecimalText(start) +
                              u" and " + DecimalText(end) + u" - Check html for missing chars";
        reporter->ShowScriptError(text, u"Client<>Jscript out of sync!");
        reporter->Log(kPageReportError, text);
    }
    PlainTextCursor endPointer = running;
    position_ = end;

    // A range always covers whole word elements.
    if (startPointer.Depth() > 1 && WordIdOfElement(*startPointer.Container()) > 0) startPointer.MoveBeforeContainer();
    if (endPointer.Depth() > 1 && WordIdOfElement(*endPointer.Container()) > 0) endPointer.MoveAfterContainer();
    return PageTextRange{startPointer, endPointer, complete};
}

EditorPageModel::EditorPageModel(PageModelReporter* reporter) : reporter_(reporter) {}

std::u16string EditorPageModel::InitializeText(const std::u16string& plainText) {
    std::u16string text = HtmlEncode(plainText);
    std::replace(text.begin(), text.end(), u'\u00A0', u' ');
    wordWalk_.Restart();
    words_.clear();
    missingWords_.clear();
    lastAssignedWordId_ = 0;
    highestAssignedWordId_ = 0;
    return text;
}

PageMarkCall EditorPageModel::AssignIdToWord(const PageNodePtr& textArea, const std::u16string& word,
                                             int32_t wordId, int32_t startPosition) {
    lastAssignedWordId_ = wordId;
    highestAssignedWordId_ = std::max(highestAssignedWordId_, wordId);
    AppendWord(word, wordId, startPosition, false);
    PageTextRange range = wordWalk_.Select(textArea, startPosition, startPosition + Length(word), reporter_);
    return PageMarkCall{HtmlEncode(word), MakeWordElementId(wordId), 0, startPosition, range};
}

PageMarkCall EditorPageModel::HighlightPhrase(const PageNodePtr& textArea, const std::u16string& phraseText,
                                              int32_t phraseId, int32_t colour, int32_t startPosition) {
    if (phrasesDone_) {
        phrasesDone_ = false;
        phrases_.clear();
    }
    phrases_.push_back(EditorPhraseEntry{phraseText, phraseId, colour, startPosition});
    PageTextRange range = phraseWalk_.Select(textArea, startPosition, startPosition + Length(phraseText), reporter_);
    return PageMarkCall{HtmlEncode(phraseText), MakePhraseElementId(phraseId), colour, startPosition, range};
}

PageMarkCall EditorPageModel::UpdateHighlightPhrase(const PageNodePtr& textArea, const std::u16string& phraseText,
                                                    int32_t phraseId, int32_t colour, int32_t startPosition) {
    phraseWalk_.Restart();
    PageTextRange range = phraseWalk_.Select(textArea, startPosition, startPosition + Length(phraseText), reporter_);
    return PageMarkCall{phraseText, MakePhraseElementId(phraseId), colour, startPosition, range};
}

void EditorPageModel::CachePositions(const PageNodePtr& textArea, const std::u16string* pageText) {
    std::optional<std::u16string> text;
    if (pageText) text = *pageText;
    if (text == cachedText_) return;
    cachedText_ = text;
    words_.clear();
    missingWords_.clear();
    phrases_.clear();

    PlainTextCursor cursor(textArea, true);
    int32_t position = 0;
    int32_t nextWordId = 1;
    for (;;) {
        position += StepPlainText(cursor, 1024);
        if (cursor.AtEnd()) break;
        PlainTextUnit next = PeekPlainTextUnit(cursor);
        if (next == PlainTextUnit::Text || next == PlainTextUnit::ElementStart) {
            ReadWordOrPhrase(cursor.Container(), position, nextWordId);
        }
    }
    if (!words_.empty()) {
        for (int32_t id = words_.back().wordId + 1; id > 0 && id <= lastAssignedWordId_; ++id) {
            AppendWord(std::u16string(), id, position, true);
        }
    }
}

void EditorPageModel::ReadWordOrPhrase(const PageNodePtr& container, int32_t position, int32_t& nextWordId) {
    if (int32_t wordId = WordIdOfElement(*container)) {
        // Only ids the engine handed out are words of this text; a stray id must not grow the table.
        if (wordId > highestAssignedWordId_) return;
        if (wordId < nextWordId) {
            // Entry wordId - 1 exists already. A word noted as missing turns up later (the user moved
            // it); the same word seen again (its text comes in several runs, or its id twice) is not
            // entered twice, so entry k keeps word id k + 1.
            size_t index = static_cast<size_t>(wordId - 1);
            if (index < words_.size() && missingWords_[index]) {
                words_[index] = EditorWordEntry{container->InnerText(), wordId, position};
                missingWords_[index] = false;
            }
            return;
        }
        for (int32_t missing = nextWordId; missing < wordId; ++missing) AppendWord(std::u16string(), missing, position, true);
        AppendWord(container->InnerText(), wordId, position, false);
        nextWordId = wordId + 1;
        return;
    }
    if (int32_t phraseId = PhraseIdOfElement(*container)) {
        phrases_.push_back(EditorPhraseEntry{container->InnerText(), phraseId, -1, position});
    }
}

void EditorPageModel::AppendWord(const std::u16string& text, int32_t wordId, int32_t position, bool missing) {
    words_.push_back(EditorWordEntry{text, wordId, position});
    missingWords_.push_back(missing);
}

int32_t EditorPageModel::GetWordPos(uint32_t wordId) const {
    if (wordId == 0) return -1;
    // Entry k holds word id k + 1 (see ReadWordOrPhrase).
    if (wordId > words_.size() || words_[wordId - 1].wordId != static_cast<int32_t>(wordId)) return -1;
    return words_[wordId - 1].startPosition;
}

PhraseLookup EditorPageModel::FindPhrase(uint32_t phraseId, bool allowMissing) {
    PhraseLookup lookup;
    for (const EditorPhraseEntry& entry : phrases_) {
        if (static_cast<uint32_t>(entry.phraseId) == phraseId) {
            lookup.found = true;
            lookup.text = entry.text;
            lookup.position = entry.startPosition;
            break;
        }
    }
    if (lookup.found && lookup.position != -1) return lookup;
    lookup.position = -1;
    if (reporter_) {
        std::u16string text = u"GetPhrasePos(" + DecimalText(phraseId) + u")' failed (returned -1).";
        reporter_->Log(allowMissing ? kPageReportWarning : kPageReportError, text);
        if (!allowMissing) reporter_->ShowScriptError(text, u"Jscript Exception");
    }
    return lookup;
}

void EditorPageModel::SetPhraseMarginText(uint32_t phraseId, bool isLeading, const std::u16string& newText) {
    PhraseLookup phrase = FindPhrase(phraseId, false);
    if (isLeading || phrase.position == -1) return;
    int32_t phraseStart = phrase.position;
    int32_t phraseEnd = phraseStart + Length(phrase.text);
    size_t lastWord = words_.size();
    for (size_t i = 0; i < words_.size(); ++i) {
        int32_t wordEnd = words_[i].startPosition + Length(words_[i].text);
        if (wordEnd >= phraseStart && wordEnd <= phraseEnd) lastWord = i;
    }
    if (lastWord == words_.size()) return;
    // The old trailing margin runs from the last word's end to the phrase's end; everything after it
    // moves by the difference in length.
    int32_t oldMargin = phraseEnd - (words_[lastWord].startPosition + Length(words_[lastWord].text));
    int32_t shift = Length(newText) - oldMargin;
    for (size_t i = lastWord + 1; i < words_.size(); ++i) words_[i].startPosition += shift;
    for (EditorPhraseEntry& entry : phrases_) {
        if (entry.startPosition > phraseStart) entry.startPosition += shift;
    }
}

std::u16string GetElementText(const PageNodePtr& element) {
    if (!element) return std::u16string();
    std::u16string id;
    bool textArea = element->GetAttribute(u"id", &id) && id == kTextAreaId;
    return ReadPlainText(element, textArea);
}

}  // namespace pl
