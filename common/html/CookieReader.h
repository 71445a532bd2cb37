#pragma once
// The cookies that web pages set in the browser, as WinINet would send them for a URL.

#include <string>

namespace pl {

// The cookie string of the URL ("a=1; b=2"), empty when it has none.
std::wstring GetUrlCookies(const std::wstring& url);

// The value of one cookie of the URL (names compared exactly), empty when the URL has no such cookie.
std::wstring GetUrlCookie(const std::wstring& url, const std::wstring& name);

}  // namespace pl
