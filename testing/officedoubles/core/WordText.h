#pragma once
// The text of one document of the Word double, platform-free: the characters with one formatting
// attribute each, the live ranges that follow every edit as Word's ranges do, and Word's units (words,
// sentences, paragraphs) cut from the text. Positions are UTF-16 units, as Word's character positions.
//
// A document always ends with its paragraph mark "\r": an edit that removes it gets a new one, as Word
// never lets the last paragraph mark go.

#include <cstdint>
#include <string>
#include <vector>

namespace pl::officedouble {

// A span [start, end) of the text that moves with the edits made before or inside it.
struct LiveRange {
    long start = 0;
    long end = 0;
};

enum class Unit { Character = 1, Word = 2, Sentence = 3, Paragraph = 4 };

class WordText {
public:
    WordText();
    ~WordText();
    WordText(const WordText&) = delete;
    WordText& operator=(const WordText&) = delete;

    const std::u16string& Text() const { return text_; }
    long Length() const { return static_cast<long>(text_.size()); }

    // Replaces the whole text (a final "\r" is added when missing); every attribute becomes 0 and every
    // live range collapses to the start.
    void Reset(const std::u16string& text);

    // The text of [start, end), clamped to the document.
    std::u16string Slice(long start, long end) const;

    // Replaces [start, end) with text. The new characters take the attribute of the first replaced
    // character (of the character before for an insertion), as Word gives typed-over text the
    // formatting of what it replaced. Every live range moves: positions before start stay, positions at
    // or after end shift by the change of length, positions inside move to the end of the new text at
    // most. The edited range (when given) covers exactly the new text afterwards.
    void Replace(long start, long end, const std::u16string& text, LiveRange* edited = nullptr);

    int32_t Attribute(long position) const;
    const std::vector<int32_t>& Attributes() const { return attributes_; }
    void SetAttribute(long start, long end, int32_t attribute);

    // Live ranges: registered ones are adjusted by Replace and Reset until they are unregistered.
    void Track(LiveRange* range);
    void Untrack(LiveRange* range);

    // Clamps a position into [0, Length()].
    long Clamp(long position) const;

    // The units of a kind that overlap [start, end); an empty span gives the unit it lies in (the last
    // unit when it lies at the very end). Each unit is a span of the text; together they cover it.
    std::vector<LiveRange> Units(Unit unit, long start, long end) const;
    // Every unit of the document, in order.
    std::vector<LiveRange> AllUnits(Unit unit) const;

private:
    long Map(long position, long start, long end, long inserted) const;

    std::u16string text_;
    std::vector<int32_t> attributes_;
    std::vector<LiveRange*> ranges_;
};

}  // namespace pl::officedouble
