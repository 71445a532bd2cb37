#include "common/html/CookieReader.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

namespace pl {
namespace {

// Session cookies live in this process's WinINet only; nothing goes on the network.
TEST(CookieReader, ReadsTheCookiesTheBrowserWouldSend) {
    const wchar_t url[] = L"http://cookies.penlark.test/page";
    ASSERT_TRUE(InternetSetCookieW(url, L"uid", L"u-17"));
    ASSERT_TRUE(InternetSetCookieW(url, L"pref", L"lang=en=gb"));

    const std::wstring cookies = GetUrlCookies(url);
    EXPECT_NE(std::wstring::npos, cookies.find(L"uid=u-17")) << cookies;
    EXPECT_NE(std::wstring::npos, cookies.find(L"pref=lang=en=gb")) << cookies;
    EXPECT_EQ(L"u-17", GetUrlCookie(url, L"uid"));
    EXPECT_EQ(L"", GetUrlCookie(url, L"ui"));  // names match whole
    EXPECT_EQ(L"lang=en=gb", GetUrlCookie(url, L"pref"));
    EXPECT_EQ(L"", GetUrlCookie(url, L"missing"));
}

TEST(CookieReader, UrlWithoutCookiesGivesNothing) {
    EXPECT_EQ(L"", GetUrlCookies(L"http://nothing.penlark.test/"));
    EXPECT_EQ(L"", GetUrlCookie(L"http://nothing.penlark.test/", L"uid"));
    EXPECT_EQ(L"", GetUrlCookies(L"not a url"));
}

TEST(CookieReader, LongCookieStringsAreReadWhole) {
    const wchar_t url[] = L"http://long.penlark.test/";
    const std::wstring value(3000, L'v');
    ASSERT_TRUE(InternetSetCookieW(url, L"big", value.c_str()));
    EXPECT_EQ(value, GetUrlCookie(url, L"big"));
}

}  // namespace
}  // namespace pl
