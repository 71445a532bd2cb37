#pragma once
// What the word-capture component takes from a control's text once it knows the character under the
// point: the word there, the text before it (the sentence being written, for the notifier), or the
// text between two points. Platform-free: the control's text and the positions (UTF-16 units) come from
// the control's own messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pl {

// Letters, digits, and what a word keeps inside it: an apostrophe or a hyphen between two word
// characters ("don't", "well-known"). Every code unit above the ASCII and Latin-1 punctuation counts
// as a letter, so a word of any script is taken whole.
bool IsWordUnit(char16_t c);

// The word that contains position, or the word just before it when position is right after a word
// (the point lies on the word's last pixel column, or the caret is at its end). Empty when there is
// none. A position past the text's end is the end.
std::u16string WordAt(const std::u16string& text, size_t position);

// Up to count units before position, starting no earlier than the beginning of the sentence there
// (after the last '.', '!', '?' or line break), with the blanks at its start dropped.
std::u16string TextBefore(const std::u16string& text, size_t position, size_t count);

// The text between two positions, in either order.
std::u16string TextBetween(const std::u16string& text, size_t first, size_t second);

// A rich edit control counts a paragraph end as one unit where its window text has "\r\n"; the window
// text in the control's counting.
std::u16string WithSingleUnitLineEnds(const std::u16string& text);

struct PickedTexts {
    std::optional<std::u16string> word;
    std::optional<std::u16string> textBefore;
    std::optional<std::u16string> textBetween;
};

// What a request with these flags (1 word, 2 count, 4 range) takes from the text: only what it asks
// for is present, and an empty finding is absent too.
PickedTexts PickTexts(const std::u16string& text, size_t position, size_t secondPosition, uint32_t count,
                      uint32_t flags);

}  // namespace pl
