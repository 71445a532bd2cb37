#pragma once
// Test output is narrow (GoogleTest's messages, SCOPED_TRACE, failure texts): the UTF-8 of a UTF-16
// text, so that a failing comparison of texts shows what the texts hold. Platform-free: the native tests
// hand over std::u16string, the Windows tests std::wstring (16-bit wchar_t there).

#include <string>

namespace pltest {

// Each unpaired surrogate becomes U+FFFD, so a broken text still prints.
std::string Narrow(const std::u16string& text);
// A wchar_t text: UTF-16 where wchar_t has 16 bits (Windows), code points where it has 32 (Linux).
std::string Narrow(const std::wstring& text);
inline std::string Narrow(const wchar_t* text) { return Narrow(std::wstring(text ? text : L"")); }
inline std::string Narrow(const char16_t* text) { return Narrow(std::u16string(text ? text : u"")); }

}  // namespace pltest
