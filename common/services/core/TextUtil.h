#pragma once
// Small text functions on UTF-16 texts: std::u16string in platform-free code, std::wstring in Windows
// code (where wchar_t is a UTF-16 unit). Blanks are the space and the tab.

#include <string>
#include <type_traits>
#include <vector>

namespace pl {

template <class Text>
bool IsBlankUnit(typename Text::value_type c) {
    return c == static_cast<typename Text::value_type>(' ') || c == static_cast<typename Text::value_type>('\t');
}

// Removes trailing blanks and tabs; a text of only blanks and tabs becomes empty.
template <class Text>
Text TrimTrailingBlanks(const Text& text) {
    size_t end = text.size();
    while (end > 0 && IsBlankUnit<Text>(text[end - 1])) --end;
    return text.substr(0, end);
}

// Removes blanks and tabs at both ends.
template <class Text>
Text TrimBlanks(const Text& text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlankUnit<Text>(text[begin])) ++begin;
    return TrimTrailingBlanks(text.substr(begin));
}

// The non-empty pieces between runs of any of the delimiter characters, in order. Blanks are kept.
// (The delimiters take the text's type, so a literal can be passed: SplitText(line, L";").)
template <class Text>
std::vector<Text> SplitText(const Text& text, const typename std::common_type<Text>::type& delimiters) {
    std::vector<Text> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t stop = text.find_first_of(delimiters, start);
        const size_t end = stop == Text::npos ? text.size() : stop;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (stop == Text::npos) break;
        start = stop + 1;
    }
    return pieces;
}

}  // namespace pl
