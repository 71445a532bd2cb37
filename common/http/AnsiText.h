#pragma once
// Narrow server text to UTF-16.

#include <windows.h>

#include <string>

// Converts the whole byte text in one step, so a multi-byte character is never cut in two.
std::wstring NarrowToWide(const std::string& text, UINT codePage = CP_ACP);

inline std::u16string ToU16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
inline std::wstring FromU16(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
