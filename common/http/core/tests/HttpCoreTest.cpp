#include <gtest/gtest.h>

#include "common/http/core/HttpHeaderMap.h"
#include "common/http/core/HttpTransferRules.h"
#include "common/http/core/HttpUrl.h"

namespace pl {
namespace {

struct UrlCase {
    const char16_t* url;
    bool secure;
    const char16_t* host;
    uint16_t port;
    const char16_t* objectName;
};

TEST(HttpUrl, SplitsAddressesTheClientSends) {
    const UrlCase cases[] = {
        {u"http://server.example/query", false, u"server.example", 80, u"/query"},
        {u"server.example:8080/a/b?x=1&y=2", false, u"server.example", 8080, u"/a/b?x=1&y=2"},
        {u"HTTPS://secure.example/report", true, u"secure.example", 443, u"/report"},
        {u"https://secure.example:8443", true, u"secure.example", 8443, u"/"},
        {u"http://127.0.0.1:5000?action=save", false, u"127.0.0.1", 5000, u"/?action=save"},
        {u"http://h.example/p?q=1#fragment", false, u"h.example", 80, u"/p?q=1"},
        {u"http://user:secret@h.example/p", false, u"h.example", 80, u"/p"},
        {u"http://[::1]:81/x", false, u"[::1]", 81, u"/x"},
        {u"http://h.example:/x", false, u"h.example", 80, u"/x"},
        {u"http://h.example/a%20b/c:d@e", false, u"h.example", 80, u"/a%20b/c:d@e"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.url).size());
        HttpUrlParts parts;
        ASSERT_TRUE(SplitHttpUrl(c.url, parts));
        EXPECT_EQ(parts.secure, c.secure);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.ObjectName(), c.objectName);
    }
}

TEST(HttpUrl, RefusesAddressesThatCannotBeSplit) {
    const char16_t* cases[] = {
        u"",
        u"http://",
        u"http:///path",
        u"ftp://files.example/x",
        u"http://h.example:0/",
        u"http://h.example:65536/",
        u"http://h.example:80x/",
        u"http://h.example:123456/",
        u"http://bad host/",
        u"http://h.example/a\r\nInjected: yes",
        u"http://h.example/\x01",
        u"http://[::1/",
        u"http://[zz]/",
        u"://h.example/",
    };
    for (const char16_t* url : cases) {
        SCOPED_TRACE(std::u16string(url).size());
        HttpUrlParts parts;
        EXPECT_FALSE(SplitHttpUrl(url, parts));
    }
}

TEST(HttpUrl, OnlyWebAddressesWithoutQuotesBlanksOrControlsMayBeOpened) {
    const struct {
        const char16_t* url;
        bool openable;
    } cases[] = {
        {u"http://www.example/page", true},
        {u"HTTPS://secure.example/a?b=1#c", true},
        {u"http://127.0.0.1:8080/promotion.html", true},
        {u"http://h.example/a%20b", true},
        {u"www.example/page", false},            // no scheme: the shell would guess one
        {u"file:///C:/Windows/notepad.exe", false},
        {u"C:\\Windows\\notepad.exe", false},
        {u"javascript:alert(1)", false},
        {u"mailto:x@example", false},
        {u"http://h.example/\" -x", false},    // a quote ends the address for a command line
        {u"http://h.example/a b", false},
        {u"http://h.example/\tx", false},
        {u"http://h.example/\x7f", false},
        {u"http://h.example/\x85", false},
        {u"http://", false},
        {u"http://bad^host/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.url, c.url + std::u16string(c.url).size()));
        EXPECT_EQ(c.openable, IsOpenableWebAddress(c.url));
    }
}

TEST(HttpHeaderMap, KeepsFirstPlaceAndTakesLastValue) {
    HttpHeaderMap map;
    map.Set(u"Content-Type", u"text/plain");
    map.Set(u"X-Dist", u"7");
    map.Set(u"content-type", u"application/x-www-form-urlencoded");
    EXPECT_EQ(map.FormatRequestLines(),
              u"Content-Type: application/x-www-form-urlencoded\r\nX-Dist: 7\r\n");
    map.Clear();
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.FormatRequestLines(), u"");
}

TEST(HttpHeaderMap, LeavesOutEntriesThatWouldBreakTheHeaderBlock) {
    HttpHeaderMap map;
    map.Set(u"Good", u"value with spaces: and colons");
    map.Set(u"Bad Name", u"x");
    map.Set(u"", u"x");
    map.Set(u"Split", u"a\r\nInjected: yes");
    map.Set(u"Bare", u"a\nb");
    map.Set(u"Colon:", u"x");
    map.Set(u"Nul", std::u16string(u"a\0b", 3));
    map.Set(u"Empty-Value", u"");
    EXPECT_EQ(map.FormatRequestLines(), u"Good: value with spaces: and colons\r\nEmpty-Value: \r\n");
}

TEST(HttpTransferRules, KitTimeoutIsWholeSecondsButNeverNone) {
    const struct {
        int32_t ms;
        int32_t seconds;
    } cases[] = {{-1, -1}, {-5, -1}, {0, 1}, {1, 1}, {500, 1}, {999, 1}, {1000, 1}, {2500, 2}, {3000, 3}, {59999, 59}};
    for (const auto& c : cases) {
        EXPECT_EQ(KitTimeoutSeconds(c.ms), c.seconds) << c.ms;
    }
}

TEST(HttpTransferRules, WatchdogFollowsTheTimeoutBy100Ms) {
    EXPECT_EQ(WatchdogDelayMs(-1), 0u);
    EXPECT_EQ(WatchdogDelayMs(-7), 0u);
    EXPECT_EQ(WatchdogDelayMs(0), 100u);
    EXPECT_EQ(WatchdogDelayMs(3000), 3100u);
    EXPECT_EQ(WatchdogDelayMs(0x7FFFFFFF), 0x7FFFFFFFu);
}

TEST(HttpTransferRules, DownloadAndBodyCompleteness) {
    EXPECT_TRUE(IsDownloadComplete(true, 10, 10));
    EXPECT_TRUE(IsDownloadComplete(true, 1, 0));    // no Content-Length: one byte is enough
    EXPECT_FALSE(IsDownloadComplete(false, 0, 0));  // nothing came
    EXPECT_FALSE(IsDownloadComplete(true, 9, 10));  // short
    EXPECT_TRUE(IsDownloadComplete(true, 0x100000005ull, 4));

    EXPECT_TRUE(IsBodyComplete(false, 0, false, 0));
    EXPECT_TRUE(IsBodyComplete(false, 5, true, 5));
    EXPECT_FALSE(IsBodyComplete(false, 4, true, 5));
    EXPECT_FALSE(IsBodyComplete(true, 5, true, 5));
    EXPECT_FALSE(IsBodyComplete(true, 0, false, 0));
}

TEST(HttpTransferRules, TextEndsAtTheFirstNulOfTheWholeBody) {
    EXPECT_EQ(TextBeforeFirstNul("abc"), "abc");
    EXPECT_EQ(TextBeforeFirstNul(std::string("ab\0cd\0e", 7)), "ab");
    EXPECT_EQ(TextBeforeFirstNul(std::string("\0x", 2)), "");
}

}  // namespace
}  // namespace pl
