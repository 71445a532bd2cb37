#include "picktext/core/TextAtPoint.h"

#include <algorithm>

namespace pl {

namespace {

bool IsJoiner(char16_t c) { return c == u'\'' || c == u'-' || c == 0x2019; }

bool IsSentenceEnd(char16_t c) { return c == u'.' || c == u'!' || c == u'?' || c == u'\r' || c == u'\n'; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }

// A word unit, or a joiner with word units on both sides.
bool PartOfWord(const std::u16string& text, size_t i) {
    if (i >= text.size()) return false;
    if (IsWordUnit(text[i])) return true;
    return IsJoiner(text[i]) && i > 0 && i + 1 < text.size() && IsWordUnit(text[i - 1]) && IsWordUnit(text[i + 1]);
}

std::optional<std::u16string> Present(std::u16string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

bool IsWordUnit(char16_t c) {
    if (c >= u'0' && c <= u'9') return true;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;  // the Latin-1 letters among its signs
    if (c == 0xD7 || c == 0xF7) return false;                   // multiplication and division signs
    if (c >= 0x2000 && c <= 0x206F) return false;               // general punctuation
    if (c >= 0x3000 && c <= 0x303F) return false;               // CJK punctuation
    if (c == 0xFEFF || (c >= 0xFFF0)) return false;
    return true;
}

std::u16string WordAt(const std::u16string& text, size_t position) {
    size_t i = std::min(position, text.size());
    if (!PartOfWord(text, i)) {
        if (i == 0 || !PartOfWord(text, i - 1)) return std::u16string();
        --i;
    }
    size_t start = i;
    while (start > 0 && PartOfWord(text, start - 1)) --start;
    size_t end = i;
    while (end < text.size() && PartOfWord(text, end)) ++end;
    return text.substr(start, end - start);
}

std::u16string TextBefore(const std::u16string& text, size_t position, size_t count) {
    const size_t end = std::min(position, text.size());
    size_t start = end;
    while (start > 0 && end - start < count && !IsSentenceEnd(text[start - 1])) --start;
    while (start < end && IsBlank(text[start])) ++start;
    return text.substr(start, end - start);
}

std::u16string TextBetween(const std::u16string& text, size_t first, size_t second) {
    const size_t from = std::min(std::min(first, second), text.size());
    const size_t to = std::min(std::max(first, second), text.size());
    return text.substr(from, to - from);
}

std::u16string WithSingleUnitLineEnds(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out += text[i] == u'\n' ? u'\r' : text[i];
    }
    return out;
}

PickedTexts PickTexts(const std::u16string& text, size_t position, size_t secondPosition, uint32_t count,
                      uint32_t flags) {
    PickedTexts picked;
    if (flags & 1) picked.word = Present(WordAt(text, position));
    if (flags & 2) picked.textBefore = Present(TextBefore(text, position, count));
    if (flags & 4) picked.textBetween = Present(TextBetween(text, position, secondPosition));
    return picked;
}

}  // namespace pl
