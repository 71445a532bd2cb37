#pragma once
// The rules of the Word document handler that need no Word and no Win32: how a Word word's text is
// split into the word the editor sees and the blanks and cell marks around it, when a word joins the
// one before it, the editor's positions of the words, and the word-by-word write-back of the editor's
// result (which word and which gap gets which text, at which document position).
//
// The handler keeps one Word range per entry beside these lists; the write-back tells it what to write
// where through WriteBackDocument, and asks the editor through WriteBackEditor. Texts are UTF-16 units,
// positions Word character positions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pl {
namespace docwords {

// More than this many characters selected make a selection.
constexpr size_t kSelectionMinUnits = 3;
// A text of this many units or more is too long for one part; one paragraph is cut to kPartUnits.
constexpr size_t kTooLongUnits = 3001;
constexpr int32_t kPartUnits = 3000;
// The log shows at most this much of an applied text.
constexpr size_t kLoggedUnits = 50;

// Blank as the handler means it (the same answer in every runtime).
bool IsBlank(char16_t c);
// Nothing but blanks (or nothing at all).
bool IsBlankText(const std::u16string& text);

// text becomes the word between its leading and trailing blanks; a cell mark ("\a") at either end goes
// with the blanks on its side, and what lies within is split again.
void SplitWordText(std::u16string& text, std::u16string& leading, std::u16string& trailing);

// Every "\r\a" (a cell's end as Word's text spells it) as the single "\a" the editor gets.
std::u16string CollapseCellMarks(const std::u16string& text);

// The text for the log: at most kLoggedUnits units, then "..." when there was more.
std::u16string LoggedText(const std::u16string& text);

// One word as the editor sees it: several Word words that touch make one entry.
struct WordEntry {
    std::u16string text;     // without blanks and cell marks; joined words concatenated
    int32_t start = 0;       // Start of its first Word word
    int32_t adjustment = 0;  // the leading units of its Word words (summed when joined)
    uint32_t wordId = 0;     // the engine's id, 0 until assigned
    int32_t position = -1;   // the editor's position, -1 until assigned
};

// The text between two consecutive entries, as it was collected.
struct GapEntry {
    std::u16string text;
    int32_t start = 0;
};

// The entries and gaps of the part sent to the editor, built word by word in document order.
class WordList {
public:
    enum class Step { Skipped, Joined, Added };

    void Clear();
    // One Word word: its whole text and its Start and End. trimmedEnd receives the End without its
    // trailing blanks and cell marks. A word of blanks and cell marks only is skipped; a word that begins
    // where the last entry's text ends joins it; any other word becomes a new entry, after a new gap
    // that starts where the last entry's text ended (its text is the caller's to fill in).
    Step Add(const std::u16string& wordText, int32_t wordStart, int32_t wordEnd, int32_t& trimmedEnd);

    const std::vector<WordEntry>& Words() const { return words_; }
    std::vector<WordEntry>& Words() { return words_; }
    const std::vector<GapEntry>& Gaps() const { return gaps_; }
    std::vector<GapEntry>& Gaps() { return gaps_; }

    // What the part's text (as the editor got it, from base on) holds after the last entry's text: the
    // blanks of a part that ends after its last word. The editor's text after the last word replaces it.
    void SetPartText(const std::u16string& text, int32_t base);
    const std::u16string& Tail() const { return tail_; }
    std::u16string& Tail() { return tail_; }

    // The editor's position of entry index: its start less the base and the leading units of every
    // entry before it.
    int32_t EditorPosition(size_t index, int32_t base) const;
    // The first entry whose current start (currentStarts[i], as its Word range says now) is at position
    // in the editor; words_.size() when none is.
    size_t FindAtEditorPosition(const std::vector<int32_t>& currentStarts, int32_t base, int32_t position) const;

private:
    std::vector<WordEntry> words_;
    std::vector<GapEntry> gaps_;
    std::u16string tail_;
};

// The editor's side of the write-back: the engine's texts by word id.
class WriteBackEditor {
public:
    enum class Answer { Ok, NoServer, NoAnswer };
    // The text between two words (0 after: from the start; 0 before: to the end). updatedBefore gets the
    // id of the word the text ends at: before itself, the next word that survived, or 0 when none did
    // (left alone when before is 0).
    virtual Answer InterWordsText(uint32_t after, uint32_t before, uint32_t& updatedBefore, std::u16string& text) = 0;
    virtual Answer WordText(uint32_t wordId, std::u16string& text) = 0;

protected:
    ~WriteBackEditor() = default;
};

// The document's side: each call writes text over [start, end) of the entry's Word range (or its gap)
// and leaves that range over [rangeStart, start + length of text); false when Word refused. The last
// entry's write covers the part's tail too.
class WriteBackDocument {
public:
    virtual bool ReplaceWord(size_t index, int32_t rangeStart, int32_t start, int32_t end, const std::u16string& text) = 0;
    virtual bool ReplaceGap(size_t index, int32_t start, int32_t end, const std::u16string& text) = 0;
    // The caret goes after entry index's text.
    virtual bool PlaceCaretAfter(size_t index) = 0;

protected:
    ~WriteBackDocument() = default;
};

enum class WriteBackOutcome {
    Applied,
    EditorMissing,   // the editor's server was not there: nothing more was written
    EditorSilent,    // a request came back without its text: nothing more was written
    DocumentFailed,  // Word refused a change: the changes before it stay
};

// Writes the editor's result over the entries of list, word by word, starting at position (the first
// entry's current Start). A deleted word and the gap after it become empty, text typed before the
// first word goes before it, text typed after the last word after it. When no word of the part survived
// in the editor, the whole editor text takes the first word's place and everything else is emptied.
// The list's texts follow what was written.
WriteBackOutcome WriteBack(WordList& list, int32_t position, WriteBackEditor& editor, WriteBackDocument& document);

}  // namespace docwords
}  // namespace pl
