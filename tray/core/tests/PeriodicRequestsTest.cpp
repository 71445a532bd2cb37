#include "tray/core/PeriodicRequests.h"

#include <gtest/gtest.h>

#include <string>

namespace pl {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(PeriodicRequests, PromotionAnswers) {
    struct Case {
        const char16_t* answer;
        bool parses;
        int32_t width, height;
        const char16_t* url;
    } cases[] = {
        {u"ok link=520,400,\"http://example.test/offer?a=1\"", true, 520, 400, u"http://example.test/offer?a=1"},
        {u"link=300,200,http://example.test/p", true, 300, 200, u"http://example.test/p"},
        // Only a width and a height: no second comma.
        {u"link=520,400", false, 0, 0, u""},
        {u"link=520", false, 0, 0, u""},
        {u"width=520,400,http://x", false, 0, 0, u""},
        {u"", false, 0, 0, u""},
        // The first comma is looked for one character past the width: an empty width swallows the
        // height, and the next number is taken for it.
        {u"link=,400,http://x", false, 0, 0, u""},
        {u"link=,400,300,http://x", true, 0, 300, u"http://x"},
        // Numbers read as their leading digits; a URL that only starts with a quote keeps it.
        {u"link=52x,4y0,\"http://x", true, 52, 4, u"\"http://x"},
        {u"link=1,2,\"\"", true, 1, 2, u""},
        {u"link=99999999999,2,u", true, 0, 2, u"u"},
    };
    for (const Case& c : cases) {
        PromotionOffer offer;
        ASSERT_EQ(c.parses, ParsePromotionAnswer(c.answer, offer)) << Narrow(c.answer);
        if (!c.parses) continue;
        EXPECT_EQ(c.width, offer.width) << Narrow(c.answer);
        EXPECT_EQ(c.height, offer.height) << Narrow(c.answer);
        EXPECT_EQ(std::u16string(c.url), offer.url) << Narrow(c.answer);
    }
}

TEST(PeriodicRequests, InstallReportAddress) {
    const std::u16string server = u"http://web.test";
    OptionalText none, offer{true, u"a b&c"}, emptyStub{true, u""}, stub{true, u"x/y"};
    EXPECT_EQ(u"http://web.test/freetrial/action.php?id=6&serial=U%2B1&dist=-3&version=1.00.6033.0",
              BuildInstallReportUrl(server, u"U+1", -3, none, none));
    EXPECT_EQ(u"http://web.test/freetrial/action.php?id=6&serial=u&dist=7&version=1.00.6033.0&offer=a+b%26c"
              u"&StubUniqueId=x%2Fy",
              BuildInstallReportUrl(server, u"u", 7, offer, stub));
    // A stub id that is there but empty still ends the address with its key.
    const std::u16string withEmpty = BuildInstallReportUrl(server, u"u", 0, none, emptyStub);
    EXPECT_EQ(u"&StubUniqueId=", withEmpty.substr(withEmpty.size() - 14));
}

TEST(PeriodicRequests, CheckGrammarAddressAndBody) {
    OptionalText none, offer{true, u"7"};
    EXPECT_EQ(u"http://n.test/client/PHPClient/checkgrammar.php?id=u&dist=1&version=1.00.6033.0",
              BuildCheckGrammarUrl(u"http://n.test", u"u", 1, u"", false, 0, none));
    EXPECT_EQ(u"http://n.test/client/PHPClient/checkgrammar.php?id=u&dist=1&version=1.00.6033.0&clientIP=10.1.2.3"
              u"&installOption=4&offer=7",
              BuildCheckGrammarUrl(u"http://n.test", u"u", 1, u"10.1.2.3", true, 4, offer));
    EXPECT_EQ("sentence=I+am+%22here%22%26%0D%0A%E9", BuildCheckGrammarBody("I am \"here\"&\r\n\xE9"));
}

TEST(PeriodicRequests, TimerPeriodsHaveAFloor) {
    EXPECT_EQ(43200000u, PeriodicTimerMs(false, 0, 43200000));
    EXPECT_EQ(10800000u, PeriodicTimerMs(false, 1, 10800000));
    EXPECT_EQ(kPeriodicTimerFloorMs, PeriodicTimerMs(true, 0, 43200000));
    EXPECT_EQ(kPeriodicTimerFloorMs, PeriodicTimerMs(true, 10, 43200000));
    EXPECT_EQ(kPeriodicTimerFloorMs, PeriodicTimerMs(true, kPeriodicTimerFloorMs, 43200000));
    EXPECT_EQ(600000u, PeriodicTimerMs(true, 600000, 43200000));
}

}  // namespace
}  // namespace pl
