#pragma once
// printf-style formatting with Microsoft's wide conventions, the same in every build: "%s" takes a wide
// string, "%S" a narrow one, "%#x" writes 0x-prefixed hex. (MinGW's C99 stdio, which libstdc++ turns on,
// reads a wide "%s" as narrow; the system's formats are written for the Microsoft meaning.)

#include <cstdarg>
#include <cstddef>
#include <string>

namespace pl {

// Writes at most capacity-1 characters and always terminates (capacity > 0). A longer expansion is cut
// without a mark. Returns the number of characters written.
size_t FormatWideV(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args);
size_t FormatWide(wchar_t* buffer, size_t capacity, const wchar_t* format, ...);

// The whole expansion, cut at maxChars characters.
std::wstring FormatWideString(size_t maxChars, const wchar_t* format, ...);

}  // namespace pl
