// The manager window's decisions on other processes' requests, as tables: which HTML window a request
// opens and for whom, where it goes, which address an e-mail check reaches, what a black-list line is.
#include <gtest/gtest.h>

#include <string>

#include "tray/core/MailboxRules.h"

namespace {

using namespace pl;

const std::u16string kHtml = u"C:\\Program Files\\Penlark\\html\\english\\";

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(MailboxRules, WhichHtmlWindowARequestOpensAndForWhom) {
    struct Case {
        const char* name;
        std::u16string text;
        bool isUrl;
        HtmlWindowAction own;      // from the resident program's own thread (the editor page)
        HtmlWindowAction foreign;  // from any other thread or process
        std::u16string folder;     // of a page
    } cases[] = {
        {"empty", u"", true, HtmlWindowAction::Nothing, HtmlWindowAction::Nothing, u""},
        {"empty html", u"", false, HtmlWindowAction::Nothing, HtmlWindowAction::Nothing, u""},
        {"html text", u"<b>hi</b>", false, HtmlWindowAction::ShowHtml, HtmlWindowAction::Refused, u""},
        {"http", u"http://www.example.com/a?b", true, HtmlWindowAction::ShowUrl, HtmlWindowAction::ShowUrl, u""},
        {"https in capitals", u"HTTPS://example.com", true, HtmlWindowAction::ShowUrl, HtmlWindowAction::ShowUrl, u""},
        {"file address", u"file:///C:/Windows/win.ini", true, HtmlWindowAction::ShowFile, HtmlWindowAction::Refused,
         u"//C:/Windows"},
        {"ftp", u"ftp://example.com/x", true, HtmlWindowAction::ShowUrl, HtmlWindowAction::Refused, u""},
        {"script", u"javascript:alert(1)", true, HtmlWindowAction::ShowFile, HtmlWindowAction::Refused, u"gui"},
        {"http with a line break", u"http://a/\r\nb", true, HtmlWindowAction::ShowUrl, HtmlWindowAction::Refused, u""},
        {"a page below gui", u"./help/index.html", true, HtmlWindowAction::ShowFile, HtmlWindowAction::ShowFile,
         u"help"},
        {"a page with backslashes", u".\\templates\\a\\b.html", true, HtmlWindowAction::ShowFile,
         HtmlWindowAction::ShowFile, u"templates\\a"},
        {"one slash only", u"/index.html", true, HtmlWindowAction::ShowFile, HtmlWindowAction::ShowFile, u""},
        {"climbing out of the html folder", u"..\\..\\..\\..\\Windows\\win.ini", true, HtmlWindowAction::ShowFile,
         HtmlWindowAction::Refused, u"..\\..\\..\\Windows"},
        {"climbing out with escapes", u"./%2e%2e/%2e%2e/%2e%2e/secret.html", true, HtmlWindowAction::ShowFile,
         HtmlWindowAction::Refused, u"%2e%2e/%2e%2e/%2e%2e"},
        {"a drive path", u"D:\\other.html", true, HtmlWindowAction::ShowFile, HtmlWindowAction::Refused, u""},
        {"a relative name", u"index.html", true, HtmlWindowAction::ShowUrl, HtmlWindowAction::Refused, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HtmlWindowDecision own = DecideHtmlWindowRequest(c.text, c.isUrl, true, kHtml);
        EXPECT_EQ(c.own, own.action);
        const HtmlWindowDecision foreign = DecideHtmlWindowRequest(c.text, c.isUrl, false, kHtml);
        EXPECT_EQ(c.foreign, foreign.action);
        if (own.action == HtmlWindowAction::ShowFile) {
            EXPECT_EQ(kHtml + u"gui\\" + c.text, own.path);
            EXPECT_EQ(Narrow(c.folder), Narrow(own.folder));
        }
        if (foreign.action == HtmlWindowAction::Refused) EXPECT_TRUE(foreign.path.empty());
    }
    // Without an html folder no page is inside it.
    EXPECT_EQ(HtmlWindowAction::Refused, DecideHtmlWindowRequest(u"./help/index.html", true, false, u"").action);
}

TEST(MailboxRules, UrlSchemesNeedAHost) {
    EXPECT_EQ(u"http", UrlScheme(u"Http://x").value_or(u"-"));
    EXPECT_EQ(u"svn+ssh", UrlScheme(u"svn+ssh://host/repo").value_or(u"-"));
    EXPECT_FALSE(UrlScheme(u"http:///path"));
    EXPECT_FALSE(UrlScheme(u"http://"));
    EXPECT_FALSE(UrlScheme(u"mailto:someone@example.com"));
    EXPECT_FALSE(UrlScheme(u"1http://x"));
    EXPECT_FALSE(UrlScheme(u""));
}

TEST(MailboxRules, HtmlWindowsGoWhereTheyAreToldOrInTheMiddle) {
    const WindowPlacementRect work = {0, 0, 1024, 740};
    struct Case {
        const char* name;
        int32_t left, top, width, height;
        WindowPlacementRect expected;
    } cases[] = {
        {"placed", 10, 20, 300, 200, {10, 20, 310, 220}},
        {"left -1 centres whatever top says", -1, 500, 300, 200, {362, 270, 662, 470}},
        {"top -1 centres", 10, -1, 300, 200, {362, 270, 662, 470}},
        {"odd sizes put the extra pixel right and below", -1, -1, 301, 201, {361, 269, 662, 470}},
        {"a negative size is none", 10, 20, -5, -5, {10, 20, 10, 20}},
        {"edges stop at the largest coordinate", 2147483000, 0, 2000, 10, {2147483000, 0, 2147483647, 10}},
        {"a huge centred window", -1, -1, 2147483647, 2147483647, {-1073741311, -1073741453, 1073742336, 1073742194}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacementRect r = PlaceHtmlWindow(c.left, c.top, c.width, c.height, work);
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
    }
}

TEST(MailboxRules, AnEmailCheckReachesOnlyTheSummaryPageOfTheConfiguredServer) {
    const std::u16string query = u"?serial=U-7&text=a%26b c%3f";
    struct Case {
        const char* name;
        std::u16string requested;
        std::u16string server;
        int32_t port;
        std::u16string expected;  // empty: refused
    } cases[] = {
        {"the dialog's request", u"http://www.penlark.com/client/PHPClient/summary.html" + query, u"http://127.0.0.1",
         8080, u"http://127.0.0.1:8080/client/PHPClient/summary.html" + query},
        {"another host named", u"http://evil.example/client/PHPClient/summary.html" + query, u"http://127.0.0.1", 80,
         u"http://127.0.0.1/client/PHPClient/summary.html" + query},
        {"a server with its slash", u"http://x/client/PHPClient/summary.html?serial=1", u"http://s.example/", 80,
         u"http://s.example/client/PHPClient/summary.html?serial=1"},
        {"another page", u"http://www.penlark.com/client/PHPClient/other.html" + query, u"http://127.0.0.1", 80, u""},
        {"a path around the page", u"http://x/client/PHPClient/../summary.html" + query, u"http://127.0.0.1", 80, u""},
        {"no serial", u"http://x/client/PHPClient/summary.html?text=a", u"http://127.0.0.1", 80, u""},
        {"another scheme", u"file://x/client/PHPClient/summary.html" + query, u"http://127.0.0.1", 80, u""},
        {"a line break", u"http://x/client/PHPClient/summary.html?serial=1\r\nHost: y", u"http://127.0.0.1", 80, u""},
        {"a server that is no server", u"http://x/client/PHPClient/summary.html" + query, u"not a server", 80, u""},
        {"a server with a path", u"http://x/client/PHPClient/summary.html" + query, u"http://s/p", 80, u""},
        {"too long", u"http://x/client/PHPClient/summary.html?serial=1&text=" + std::u16string(kMaxEmailCheckUrlUnits, u'a'),
         u"http://127.0.0.1", 80, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::u16string> address = EmailCheckAddress(c.requested, c.server, c.port);
        EXPECT_EQ(Narrow(c.expected), Narrow(address.value_or(u"")));
    }
}

TEST(MailboxRules, EmailCheckTimeOutsNamesAndBlackListLines) {
    EXPECT_EQ(3000, EmailCheckTimeoutMs(3000));
    EXPECT_EQ(250, EmailCheckTimeoutMs(250));
    EXPECT_EQ(3000, EmailCheckTimeoutMs(0));
    EXPECT_EQ(3000, EmailCheckTimeoutMs(-1));
    EXPECT_EQ(60000, EmailCheckTimeoutMs(60000));
    EXPECT_EQ(3000, EmailCheckTimeoutMs(60001));
    EXPECT_EQ(u"OutlookMail", EmailCheckRequestName(u"OutlookMail"));
    EXPECT_EQ(u"ab", EmailCheckRequestName(u"a\r\nb"));
    EXPECT_EQ(u"Unknown", EmailCheckRequestName(u"\n"));
    EXPECT_EQ(64u, EmailCheckRequestName(std::u16string(200, u'n')).size());
}

}  // namespace
