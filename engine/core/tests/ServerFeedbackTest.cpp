#include "engine/core/ServerFeedback.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(ServerFeedback, AcceptedFeedback) {
    struct Case {
        const char16_t* entry;
        int32_t width, height, third;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"300,200,0,src=\"http://127.0.0.1/feedback.html\"", 300, 200, 0, u"http://127.0.0.1/feedback.html"},
        {u"300,200,7,<b>Thanks</b>", 300, 200, 7, u"<b>Thanks</b>"},
        {u"1,4096,0,a,b,c", 1, 4096, 0, u"a,b,c"},
        {u"300,200,0,src=\"ab", 300, 200, 0, u"a"},
        {u" 40x,50,,text", 40, 50, 0, u"text"},
    };
    for (const Case& c : cases) {
        ServerFeedback f;
        ASSERT_TRUE(ParseServerFeedback(c.entry, f)) << std::u16string(c.entry).size();
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.third, c.third);
        EXPECT_EQ(f.text, c.text);
    }
}

TEST(ServerFeedback, RejectedFeedbackLeavesTheOutputAlone) {
    const std::u16string rejected[] = {
        u"", u"300", u"300,", u"300,200", u"300,200,", u"300,200,0",
        u"300,200,0,",                  // no text
        u"300,200,0,src=\"",            // only the prefix: nothing to cut the closing quote from
        u"300,200,0,src=\"x",           // the prefix and one character: nothing left
        u"0,200,0,x", u"-5,200,0,x", u"4097,200,0,x", u"300,0,0,x", u"300,99999999999,0,x",
        u",200,0,x", u"300,,0,x",
        u"300,200,0," + std::u16string(kMaxFeedbackText + 1, u'x'),
    };
    for (const std::u16string& entry : rejected) {
        ServerFeedback f;
        f.width = 11;
        f.text = u"untouched";
        EXPECT_FALSE(ParseServerFeedback(entry, f)) << entry.size();
        EXPECT_EQ(f.width, 11);
        EXPECT_EQ(f.text, u"untouched");
    }
    ServerFeedback longest;
    EXPECT_TRUE(ParseServerFeedback(u"300,200,0," + std::u16string(kMaxFeedbackText, u'x'), longest));
}

}  // namespace
}  // namespace pl
