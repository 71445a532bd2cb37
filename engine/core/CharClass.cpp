#include "engine/core/CharClass.h"

namespace pl {

bool IsWhitespace(char16_t c) {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85) return false;
    switch (c) {
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string TrimWhitespace(const std::u16string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhitespace(text[begin])) ++begin;
    while (end > begin && IsWhitespace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool IsWhitespaceOnly(const std::u16string& text) {
    for (char16_t c : text) {
        if (!IsWhitespace(c)) return false;
    }
    return true;
}

namespace {

char16_t LowerUnit(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    // Latin-1: U+00C0..U+00DE except the multiplication sign.
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 32);
    // Latin Extended-A: pairs, upper case on the even unit, except U+0139..U+0148 and U+0179..U+017E
    // where the upper case sits on the odd unit; U+0130, U+0138 and U+0149 have no simple pair.
    if (c >= 0x0100 && c <= 0x017F) {
        if (c == 0x0130 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
        if (c == 0x0178) return 0x00FF;
        const bool oddUpper = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
        const bool isUpper = oddUpper ? (c & 1) != 0 : (c & 1) == 0;
        return isUpper ? static_cast<char16_t>(c + 1) : c;
    }
    // Greek capitals U+0391..U+03AB (U+03A2 unassigned).
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return static_cast<char16_t>(c + 32);
    // Cyrillic: U+0400..U+040F to U+0450.., U+0410..U+042F to U+0430...
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 80);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

std::u16string ToLowerText(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& c : out) c = LowerUnit(c);
    return out;
}

LeadingNumber ParseLeadingNumber(const std::u16string& text) {
    LeadingNumber result;
    size_t i = 0;
    while (i < text.size() && IsWhitespace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulated as a magnitude that stops growing once it passes the 32-bit range.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
        result.hasNumber = true;
        if (magnitude <= limit) magnitude = magnitude * 10 + (text[i] - u'0');
    }
    if (magnitude > limit) {
        magnitude = limit;
        result.saturated = true;
    }
    result.value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return result;
}

}  // namespace pl
