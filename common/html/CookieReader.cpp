#include "common/html/CookieReader.h"

#include <windows.h>
#include <wininet.h>

#include <vector>

#include "common/html/core/CookieParser.h"
#include "common/win/WideText.h"

namespace pl {

std::wstring GetUrlCookies(const std::wstring& url) {
    // The size comes in characters on some systems and in bytes on others: a buffer of that many
    // characters, and one more, is enough either way.
    DWORD size = 0;
    InternetGetCookieW(url.c_str(), nullptr, nullptr, &size);
    if (size == 0) return std::wstring();
    const DWORD units = size + 1;
    std::vector<wchar_t> buffer(units, L'\0');
    DWORD capacity = units;
    if (!InternetGetCookieW(url.c_str(), nullptr, buffer.data(), &capacity)) return std::wstring();
    buffer.back() = L'\0';
    return std::wstring(buffer.data());
}

std::wstring GetUrlCookie(const std::wstring& url, const std::wstring& name) {
    const std::wstring cookies = GetUrlCookies(url);
    const CookieMap map = ParseCookies(ToU16(cookies));
    const auto found = map.find(ToU16(name));
    if (found == map.end()) return std::wstring();
    return ToWide(found->second);
}

}  // namespace pl
