#include "hook/word/core/DocWords.h"

namespace pl {
namespace docwords {

namespace {

const char16_t kCellMark = u'\a';

int32_t Length(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

bool IsBlank(char16_t c) {
    // Our own table: the C library's answers for the characters above ASCII differ between runtimes.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsBlankText(const std::u16string& text) {
    for (char16_t c : text) {
        if (!IsBlank(c)) return false;
    }
    return true;
}

void SplitWordText(std::u16string& text, std::u16string& leading, std::u16string& trailing) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) --last;
    leading = text.substr(0, first);
    trailing = text.substr(last);
    text = text.substr(first, last - first);
    if (text.empty()) return;
    bool markAtEnd = false;
    if (text.front() == kCellMark) {
        text.erase(0, 1);
        leading += kCellMark;
    } else if (text.back() == kCellMark) {
        text.pop_back();
        markAtEnd = true;
    } else {
        return;
    }
    // What the mark held apart may have blanks and marks of its own.
    std::u16string innerLeading, innerTrailing;
    SplitWordText(text, innerLeading, innerTrailing);
    leading += innerLeading;
    std::u16string outerTrailing;
    outerTrailing.swap(trailing);
    trailing = innerTrailing;
    if (markAtEnd) trailing += kCellMark;
    trailing += outerTrailing;
}

std::u16string CollapseCellMarks(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == kCellMark) continue;
        result += text[i];
    }
    return result;
}

std::u16string LoggedText(const std::u16string& text) {
    if (text.size() <= kLoggedUnits) return text;
    return text.substr(0, kLoggedUnits) + u"...";
}

void WordList::Clear() {
    words_.clear();
    gaps_.clear();
    tail_.clear();
}

void WordList::SetPartText(const std::u16string& text, int32_t base) {
    tail_.clear();
    if (words_.empty()) return;
    const size_t last = words_.size() - 1;
    const int32_t end = EditorPosition(last, base) + words_[last].adjustment + Length(words_[last].text);
    if (end >= 0 && static_cast<size_t>(end) < text.size()) tail_ = text.substr(static_cast<size_t>(end));
}

WordList::Step WordList::Add(const std::u16string& wordText, int32_t wordStart, int32_t wordEnd, int32_t& trimmedEnd) {
    std::u16string text = wordText, leading, trailing;
    SplitWordText(text, leading, trailing);
    trimmedEnd = wordEnd - Length(trailing);
    // Blanks and cell marks alone: the gap before the next word covers them.
    if (text.empty()) return Step::Skipped;
    const int32_t adjustment = trimmedEnd - Length(text) - wordStart;
    if (!words_.empty()) {
        WordEntry& previous = words_.back();
        const int32_t previousEnd = previous.start + previous.adjustment + Length(previous.text);
        if (previousEnd == wordStart) {
            // Nothing between: punctuation, or the parts of a hyphenated word.
            previous.text += text;
            previous.adjustment += adjustment;
            return Step::Joined;
        }
        GapEntry gap;
        gap.start = previousEnd;
        gaps_.push_back(gap);
    }
    WordEntry entry;
    entry.text = text;
    entry.start = wordStart;
    entry.adjustment = adjustment;
    words_.push_back(entry);
    return Step::Added;
}

int32_t WordList::EditorPosition(size_t index, int32_t base) const {
    int32_t position = words_[index].start - base;
    for (size_t i = 0; i < index; ++i) position -= words_[i].adjustment;
    return position;
}

size_t WordList::FindAtEditorPosition(const std::vector<int32_t>& currentStarts, int32_t base,
                                      int32_t position) const {
    int32_t adjustments = 0;
    for (size_t i = 0; i < words_.size() && i < currentStarts.size(); ++i) {
        if (currentStarts[i] - base - adjustments == position) return i;
        adjustments += words_[i].adjustment;
    }
    return words_.size();
}

namespace {

// One write-back: the position moves along the document as each word and gap is written.
class WriteBackRun {
public:
    WriteBackRun(WordList& list, int32_t position, WriteBackEditor& editor, WriteBackDocument& document)
        : words_(list.Words()), gaps_(list.Gaps()), tail_(list.Tail()), position_(position), editor_(editor),
          document_(document) {}

    WriteBackOutcome Run();

private:
    static WriteBackOutcome Failed(WriteBackEditor::Answer answer) {
        return answer == WriteBackEditor::Answer::NoServer ? WriteBackOutcome::EditorMissing
                                                           : WriteBackOutcome::EditorSilent;
    }
    // The index of the entry with wordId from index from on; npos when none has it.
    size_t IndexOf(uint32_t wordId, size_t from) const {
        if (wordId == 0) return npos;
        for (size_t i = from; i < words_.size(); ++i) {
            if (words_[i].wordId == wordId) return i;
        }
        return npos;
    }
    bool WriteWord(size_t index, const std::u16string& text);
    bool WriteGap(size_t index, const std::u16string& text);
    // Entries from index on lose their words and gaps; the caret goes after the last.
    WriteBackOutcome EmptyFrom(size_t index);

    static const size_t npos = static_cast<size_t>(-1);
    std::vector<WordEntry>& words_;
    std::vector<GapEntry>& gaps_;
    std::u16string& tail_;
    int32_t position_;
    WriteBackEditor& editor_;
    WriteBackDocument& document_;
};

bool WriteBackRun::WriteWord(size_t index, const std::u16string& text) {
    WordEntry& word = words_[index];
    // The last entry's text is written over the part's tail as well: the editor's text after the last
    // word (or the text that replaces a deleted end) stands for it.
    const bool last = index + 1 == words_.size();
    const std::u16string old = last ? word.text + tail_ : word.text;
    if (text == old) {
        position_ += Length(text) + word.adjustment;
        return true;
    }
    // The word's leading units (a cell mark) stay; only its text is written over.
    const int32_t start = position_ + word.adjustment;
    if (!document_.ReplaceWord(index, position_, start, start + Length(old), text)) return false;
    word.text = text;
    if (last) tail_.clear();
    position_ = start + Length(text);
    return true;
}

bool WriteBackRun::WriteGap(size_t index, const std::u16string& text) {
    if (index >= gaps_.size()) return true;
    GapEntry& gap = gaps_[index];
    const std::u16string old = CollapseCellMarks(gap.text);
    if (text != old && !document_.ReplaceGap(index, position_, position_ + Length(old), text)) return false;
    gap.text = text;
    position_ += Length(text);
    return true;
}

WriteBackOutcome WriteBackRun::EmptyFrom(size_t index) {
    for (size_t i = index; i < words_.size(); ++i) {
        if (!WriteWord(i, std::u16string())) return WriteBackOutcome::DocumentFailed;
        if (i + 1 < words_.size() && !WriteGap(i, std::u16string())) return WriteBackOutcome::DocumentFailed;
    }
    return document_.PlaceCaretAfter(words_.size() - 1) ? WriteBackOutcome::Applied : WriteBackOutcome::DocumentFailed;
}

WriteBackOutcome WriteBackRun::Run() {
    const size_t n = words_.size();
    if (n == 0) return WriteBackOutcome::Applied;
    uint32_t expected = 0;
    std::u16string before;
    WriteBackEditor::Answer answer = editor_.InterWordsText(0, words_[0].wordId, expected, before);
    if (answer != WriteBackEditor::Answer::Ok) return Failed(answer);
    size_t next = IndexOf(expected, 0);
    if (next == npos) {
        // No word of the part survived: the editor's whole text takes the part's place, at its first
        // word (which gives it its formatting).
        if (expected != 0) {
            uint32_t ignored = 0;
            answer = editor_.InterWordsText(0, 0, ignored, before);
            if (answer != WriteBackEditor::Answer::Ok) return Failed(answer);
        }
        if (!WriteWord(0, before) || (n > 1 && !WriteGap(0, std::u16string()))) return WriteBackOutcome::DocumentFailed;
        return n > 1 ? EmptyFrom(1) : (document_.PlaceCaretAfter(0) ? WriteBackOutcome::Applied
                                                                     : WriteBackOutcome::DocumentFailed);
    }
    for (size_t i = 0; i < n; ++i) {
        std::u16string text;
        const bool survived = i == next;
        // A deleted word is only emptied: the editor has nothing to say about it.
        if (survived) {
            answer = editor_.WordText(words_[i].wordId, text);
            if (answer != WriteBackEditor::Answer::Ok) return Failed(answer);
        }
        if (i == 0) text = before + text;
        if (i + 1 == n) {
            // The last entry is reached only when it survived: a deletion at the end ends the walk at the
            // last word that survived, with the text after it.
            uint32_t ignored = 0;
            std::u16string after;
            answer = editor_.InterWordsText(words_[i].wordId, 0, ignored, after);
            if (answer != WriteBackEditor::Answer::Ok) return Failed(answer);
            if (!WriteWord(i, text + after)) return WriteBackOutcome::DocumentFailed;
            return document_.PlaceCaretAfter(i) ? WriteBackOutcome::Applied : WriteBackOutcome::DocumentFailed;
        }
        if (!WriteWord(i, text)) return WriteBackOutcome::DocumentFailed;
        if (!survived) {
            if (!WriteGap(i, std::u16string())) return WriteBackOutcome::DocumentFailed;
            continue;
        }
        uint32_t updated = 0;
        std::u16string gap;
        answer = editor_.InterWordsText(words_[i].wordId, words_[i + 1].wordId, updated, gap);
        if (answer != WriteBackEditor::Answer::Ok) return Failed(answer);
        next = IndexOf(updated, i + 1);
        if (next == npos) {
            // No later word of the part survived: the gap takes everything after this word, and the rest
            // of the part is emptied. (The text after this word is its own, not the last entry's: the
            // last entry's id is gone, and asking after it would give the whole text again.)
            if (updated != 0) {
                uint32_t ignored = 0;
                answer = editor_.InterWordsText(words_[i].wordId, 0, ignored, gap);
                if (answer != WriteBackEditor::Answer::Ok) return Failed(answer);
            }
            if (!WriteGap(i, gap)) return WriteBackOutcome::DocumentFailed;
            return EmptyFrom(i + 1);
        }
        if (!WriteGap(i, gap)) return WriteBackOutcome::DocumentFailed;
    }
    return WriteBackOutcome::Applied;
}

}  // namespace

WriteBackOutcome WriteBack(WordList& list, int32_t position, WriteBackEditor& editor, WriteBackDocument& document) {
    return WriteBackRun(list, position, editor, document).Run();
}

}  // namespace docwords
}  // namespace pl
