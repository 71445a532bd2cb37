#include "common/html/core/CookieParser.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(CookieParser, FirstValueOfARepeatedNameStaysAndANameWithoutValueIsKept) {
    const CookieMap cookies = ParseCookies(u"a=1; b;a=2");
    EXPECT_EQ((CookieMap{{u"a", u"1"}, {u"b", u""}}), cookies);
}

TEST(CookieParser, PiecesAreCutAtTheFirstEqualsSignAndTrimmedOnlyAtTheirEnds) {
    struct Case {
        const char16_t* cookies;
        CookieMap expected;
    };
    const Case cases[] = {
        {u"token=x=y==", {{u"token", u"x=y=="}}},
        {u"\t id = 7 \t;", {{u"id ", u" 7"}}},  // blanks inside the piece stay
        {u"=orphan", {{u"", u"orphan"}}},
        {u"Id=1; id=2", {{u"Id", u"1"}, {u"id", u"2"}}},  // names differ in case: two cookies
        {u" ;; \t ; ", {}},
        {u"", {}},
        {u"only", {{u"only", u""}}},
        {u"k=\u00e9\U0001F600", {{u"k", u"\u00e9\U0001F600"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ParseCookies(c.cookies)) << std::string(c.cookies, c.cookies + std::char_traits<char16_t>::length(c.cookies));
    }
}

}  // namespace
}  // namespace pl
