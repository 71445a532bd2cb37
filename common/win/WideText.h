#pragma once
// The Windows text conversions. Windows code holds text as std::wstring, whose wchar_t is a UTF-16 unit
// here, and the platform-free code as std::u16string: the two convert unit for unit. Narrow text (the
// ANSI code page, UTF-8 or any other) converts through the system, so that it reads and writes what
// the machine's other programs do. The platform-free conversions are in common/core/TextConversion.h.

#include <windows.h>

#include <cstddef>
#include <string>

namespace pl {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t is a UTF-16 unit on Windows");

inline std::u16string ToU16(const wchar_t* text, size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
inline std::u16string ToU16(const std::wstring& text) { return ToU16(text.data(), text.size()); }
// Up to the terminating NUL; null is the empty text.
inline std::u16string ToU16(const wchar_t* text) { return text ? ToU16(text, wcslen(text)) : std::u16string(); }

inline std::wstring ToWide(const std::u16string& text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

// The whole text in one step, so that a multi-byte character is never cut in two. A character the code
// page lacks becomes its default character; a byte sequence it cannot read becomes U+FFFD (or what the
// system makes of it). Empty for an empty text and when the system refuses the conversion.
std::wstring NarrowToWide(const std::string& bytes, UINT codePage = CP_ACP);
std::string WideToNarrow(const std::wstring& text, UINT codePage = CP_ACP);
std::u16string NarrowToU16(const std::string& bytes, UINT codePage = CP_ACP);
std::string U16ToNarrow(const std::u16string& text, UINT codePage = CP_ACP);

}  // namespace pl
