#include "engine/core/CharClass.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

// The characters the C libraries classify differently, and the ones near the table's edges.
TEST(CharClass, WhitespaceTableIsTheSameEverywhere) {
    const char16_t spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                               0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t c : spaces) EXPECT_TRUE(IsWhitespace(c)) << std::hex << int(c);
    const char16_t others[] = {0x00, 0x07, 0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x9F, 0xA1,
                               0x200B, 0x2027, 0x202A, 0x2060, 0xFEFF, 0xD800, 0xFFFF, u'a'};
    for (char16_t c : others) EXPECT_FALSE(IsWhitespace(c)) << std::hex << int(c);
}

TEST(CharClass, TrimAndWhitespaceOnly) {
    EXPECT_EQ(TrimWhitespace(u" \t\u00A0ab c\u3000\r\n"), u"ab c");
    EXPECT_EQ(TrimWhitespace(u" \u2028 "), u"");
    EXPECT_TRUE(IsWhitespaceOnly(u""));
    EXPECT_TRUE(IsWhitespaceOnly(u"\u00A0 \t"));
    EXPECT_FALSE(IsWhitespaceOnly(u" \u200B "));
}

TEST(CharClass, LeadingNumberRuleWithSaturation) {
    struct Case {
        const char16_t* text;
        int32_t value;
        bool hasNumber;
        bool saturated;
    };
    const Case cases[] = {
        {u"", 0, false, false},
        {u"abc", 0, false, false},
        {u"-", 0, false, false},
        {u"- 5", 0, false, false},
        {u"  42x", 42, true, false},
        {u"\u00A07", 7, true, false},
        {u"-7", -7, true, false},
        {u"+5", 5, true, false},
        {u"007", 7, true, false},
        {u"2147483647", 2147483647, true, false},
        {u"2147483648", 2147483647, true, true},
        {u"-2147483648", INT32_MIN, true, false},
        {u"-2147483649", INT32_MIN, true, true},
        {u"99999999999999999999999999", 2147483647, true, true},
        {u"12\u0663", 12, true, false},  // only ASCII digits count
    };
    for (const Case& c : cases) {
        const LeadingNumber n = ParseLeadingNumber(c.text);
        EXPECT_EQ(n.value, c.value) << std::u16string(c.text).size();
        EXPECT_EQ(n.hasNumber, c.hasNumber);
        EXPECT_EQ(n.saturated, c.saturated);
    }
}

TEST(CharClass, LowerCaseCoversTheScriptsOfProfileNames) {
    EXPECT_EQ(ToLowerText(u"Creative WRITING"), u"creative writing");
    EXPECT_EQ(ToLowerText(u"\u00C9COLE \u00D7 \u00DE"), u"\u00E9cole \u00D7 \u00FE");
    EXPECT_EQ(ToLowerText(u"\u0100\u0139\u0141\u0178\u017D\u0131"), u"\u0101\u013A\u0142\u00FF\u017E\u0131");
    EXPECT_EQ(ToLowerText(u"\u0391\u03A3\u0401\u0416"), u"\u03B1\u03C3\u0451\u0436");
}

}  // namespace
}  // namespace pl
