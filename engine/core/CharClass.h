#pragma once
// The one character classification of the server road. The C libraries disagree about which wide
// characters are white space (msvcrt counts the no-break space, glibc does not), so the tokenizer, the
// request text, the answer's token numbering and the item index all use this table instead; a native
// build and both Windows builds then cut a text into exactly the same tokens.

#include <cstdint>
#include <string>

namespace pl {

// The Unicode White_Space set: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool IsWhitespace(char16_t c);

bool IsDecimalDigit(char16_t c);

// The text without white space at either end.
std::u16string TrimWhitespace(const std::u16string& text);

// True for an empty text too.
bool IsWhitespaceOnly(const std::u16string& text);

// Lower case for Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic; every other unit is kept.
// Enough for host names and writing-profile names, which are compared without regard to case.
std::u16string ToLowerText(const std::u16string& text);

// The leading-number rule every decimal field of the server's answers follows: white space is skipped,
// then an optional sign and the digits; reading stops at the first other character. A text without
// digits gives 0 and hasNumber false. A value beyond the signed 32-bit range saturates at its limit
// (saturated is then set), so an overlong number never wraps to a small or negative one.
struct LeadingNumber {
    int32_t value = 0;
    bool hasNumber = false;
    bool saturated = false;
};
LeadingNumber ParseLeadingNumber(const std::u16string& text);

}  // namespace pl
