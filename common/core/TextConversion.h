#pragma once
// The platform-free text conversions: UTF-16 (std::u16string, the system's text everywhere) to and from
// UTF-8, and to and from Windows-1252, the fixed ANSI code page of the platform-free code. Windows code
// converts through the system instead (common/win/WideText.h).

#include <string>

namespace pl {

// UTF-8 form of the text; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// UTF-16 form of UTF-8 bytes; every malformed sequence (cut short, overlong, a surrogate, beyond
// U+10FFFF, a stray byte) becomes one U+FFFD.
std::u16string Utf8ToUtf16(const std::string& bytes);

// Windows-1252 as Windows maps it: 0x80..0x9F are the typographic characters, and the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
// A character without a byte becomes '?', written once per code point (a surrogate pair is one).
std::string Utf16ToWindows1252(const std::u16string& text);
std::u16string Windows1252ToUtf16(const std::string& bytes);

}  // namespace pl
