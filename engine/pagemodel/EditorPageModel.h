#pragma once
// The editor's model of its page: the word table and phrase list read back from the text area, the
// two forward-only walks that find a word or a phrase in the page by its plain-text position, and the
// bookkeeping around them. The editor calls the page functions; this class tells it what to pass and
// keeps what it learns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/pagemodel/PageDom.h"
#include "engine/pagemodel/PlainText.h"

namespace pl {

class PageModelReporter;

extern const char16_t kTextAreaId[];  // "plArea"

struct EditorWordEntry {
    std::u16string text;
    int32_t wordId;
    int32_t startPosition;
};

struct EditorPhraseEntry {
    std::u16string text;
    int32_t phraseId;
    int32_t colour;  // -1 when read from the page
    int32_t startPosition;
};

// A stretch of the text area between two cursors; complete is false when the area ended first.
struct PageTextRange {
    PlainTextCursor start;
    PlainTextCursor end;
    bool complete;
};

// A walk only moves forward: successive selections must not start before the previous end.
//
// Between two selections the page wraps what it was handed in elements of its own, which moves nodes
// but never changes the text. So the running pointer is kept as the number of characters it has passed
// and the node that holds the last of them: the next selection finds that node again through its
// parents and goes on from there, and the walk over a whole text visits each node a few times instead
// of once per word. When the node is gone (or the document cannot tell parents), the pointer is found
// from the text area's start by its characters, which gives the same place more slowly.
class PageWalk {
public:
    void Restart();  // drops the running pointer; the next selection starts at position 0
    // Selects the characters [start, end) of the text area, widened to whole word elements at both ends.
    PageTextRange Select(const PageNodePtr& textArea, int32_t start, int32_t end, PageModelReporter* reporter);
    int32_t Position() const { return position_; }

private:
    PlainTextCursor FindPointer(const PageNodePtr& textArea);
    // MoveForwardChars for a cursor that stands `from` characters after the text area's start; a move
    // that passes characters keeps where the last of them lies.
    bool Move(PlainTextCursor& cursor, int32_t from, int32_t n, int* passed);

    bool hasPointer_ = false;
    int32_t position_ = 0;       // where the walk believes its pointer stands
    int32_t pointerChars_ = 0;   // characters the pointer has actually passed since the area's start
    PlainTextMark mark_;         // the last of them: its node, and (start) that node's distance from the area's start
};

// What the editor passes to the page for one word or phrase.
struct PageMarkCall {
    std::u16string text;       // the text for the page function (html-encoded unless said otherwise)
    std::u16string elementId;  // "wid" + word id or "pl" + phrase id
    int32_t colour;            // phrases only
    int32_t startPosition;
    PageTextRange range;
};

struct PhraseLookup {
    bool found = false;
    std::u16string text;   // the entry's text when found
    int32_t position = -1;
};

class EditorPageModel {
public:
    explicit EditorPageModel(PageModelReporter* reporter);

    // A new text: returns what the page function "OnInitText" receives (html-encoded, U+00A0 as space);
    // restarts the word walk and empties the word table.
    std::u16string InitializeText(const std::u16string& plainText);
    PageMarkCall AssignIdToWord(const PageNodePtr& textArea, const std::u16string& word, int32_t wordId,
                                int32_t startPosition);
    void CheckTextDone() { phraseWalk_.Restart(); }
    PageMarkCall HighlightPhrase(const PageNodePtr& textArea, const std::u16string& phraseText, int32_t phraseId,
                                 int32_t colour, int32_t startPosition);
    void HighlightPhrasesDone() { phrasesDone_ = true; }
    // Changes the look of a phrase already in the page; the text goes to the page as it is given and the
    // phrase list is kept.
    PageMarkCall UpdateHighlightPhrase(const PageNodePtr& textArea, const std::u16string& phraseText,
                                       int32_t phraseId, int32_t colour, int32_t startPosition);

    // Rebuilds the word table and phrase list from the text area unless pageText (the page's own plain
    // text, null when the page gave none) is the text they were last read from.
    void CachePositions(const PageNodePtr& textArea, const std::u16string* pageText);

    // Start position of a word (entry wordId - 1); -1 for 0 or an id beyond the table.
    int32_t GetWordPos(uint32_t wordId) const;
    // The first phrase list entry of the id. A missing phrase (or one without position) is reported:
    // as a warning when allowMissing, else as an error that is also shown.
    PhraseLookup FindPhrase(uint32_t phraseId, bool allowMissing);
    // Bookkeeping before the page function "SetPhraseMarginText" runs: a new trailing margin moves the
    // cached positions of everything after the phrase's last word.
    void SetPhraseMarginText(uint32_t phraseId, bool isLeading, const std::u16string& newText);
    // Counts a plain phrase change; true for the first one in the life of the editor (the page's undo
    // button is then enabled).
    bool AddPlainPhraseClick() { return ++plainPhraseChanges_ == 1; }

    const std::vector<EditorWordEntry>& Words() const { return words_; }
    const std::vector<EditorPhraseEntry>& Phrases() const { return phrases_; }
    int32_t LastAssignedWordId() const { return lastAssignedWordId_; }
    const std::optional<std::u16string>& CachedPlainText() const { return cachedText_; }

private:
    void ReadWordOrPhrase(const PageNodePtr& container, int32_t position, int32_t& nextWordId);
    void AppendWord(const std::u16string& text, int32_t wordId, int32_t position, bool missing);

    PageModelReporter* reporter_;
    std::vector<EditorWordEntry> words_;
    std::vector<bool> missingWords_;  // per entry: no element of the word was seen
    std::vector<EditorPhraseEntry> phrases_;
    PageWalk wordWalk_;
    PageWalk phraseWalk_;
    std::optional<std::u16string> cachedText_;
    int32_t lastAssignedWordId_ = 0;
    int32_t highestAssignedWordId_ = 0;
    bool phrasesDone_ = true;
    int32_t plainPhraseChanges_ = 0;
};

// The id a word element carries as a number, or 0 when the node is not a span with such an id.
int32_t WordIdOfElement(const PageNode& node);
int32_t PhraseIdOfElement(const PageNode& node);

// The plain text of an element's content (the page's GetElementText).
std::u16string GetElementText(const PageNodePtr& element);

}  // namespace pl
