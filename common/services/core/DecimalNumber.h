#pragma once
// Numbers read from settings texts.

#include <cstdint>
#include <string>

namespace pl {

// A decimal number at the start of the text: leading blanks and tabs skipped, an optional sign, then
// digits; parsing stops at the first character that is not part of the number. False (value untouched)
// when no digit follows. Values beyond 32 bits saturate at INT32_MIN or INT32_MAX.
bool ParseLeadingDecimal(const std::u16string& text, int32_t& value);

// ParseLeadingDecimal, or 0 when the text does not start with a number.
int32_t DecimalOrZero(const std::u16string& text);

}  // namespace pl
