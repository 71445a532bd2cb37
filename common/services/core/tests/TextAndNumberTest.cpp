#include "common/services/core/DecimalNumber.h"
#include "common/services/core/TextUtil.h"
#include "common/services/core/TickClock.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

using Pieces = std::vector<std::u16string>;

TEST(TextUtil, TrimFunctions) {
    struct Case {
        std::u16string text, trailing, both;
    };
    const Case cases[] = {
        {u"", u"", u""},
        {u" \t \t", u"", u""},
        {u"\t a b \t", u"\t a b", u"a b"},
        {u"ab", u"ab", u"ab"},
        {u"a\r\n", u"a\r\n", u"a\r\n"},  // only blanks and tabs are trimmed
        {u"\u00a0x\u00a0", u"\u00a0x\u00a0", u"\u00a0x\u00a0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimTrailingBlanks(c.text), c.trailing);
        EXPECT_EQ(TrimBlanks(c.text), c.both);
    }
}

TEST(TextUtil, SplitKeepsNonEmptyPiecesBetweenDelimiterRuns) {
    EXPECT_EQ(SplitText(std::u16string(u";a;;b ;"), u";"), Pieces({u"a", u"b "}));
    EXPECT_EQ(SplitText(std::u16string(u""), u";"), Pieces());
    EXPECT_EQ(SplitText(std::u16string(u";;;"), u";"), Pieces());
    EXPECT_EQ(SplitText(std::u16string(u"one"), u";"), Pieces({u"one"}));
    EXPECT_EQ(SplitText(std::u16string(u"a,b;c,,;d"), u",;"), Pieces({u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(SplitText(std::u16string(u"a;b"), u""), Pieces({u"a;b"}));
    EXPECT_EQ(SplitText(std::wstring(L"x y;z"), L"; "), std::vector<std::wstring>({L"x", L"y", L"z"}));
}

TEST(DecimalNumber, LeadingNumbers) {
    struct Case {
        std::u16string text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {u" 7a", true, 7},
        {u"\t-12x", true, -12},
        {u"+5", true, 5},
        {u"0042", true, 42},
        {u"", false, 0},
        {u"   ", false, 0},
        {u"abc", false, 0},
        {u"-", false, 0},
        {u"- 3", false, 0},
        {u"99999999999999", true, INT32_MAX},
        {u"-99999999999999", true, INT32_MIN},
        {u"2147483647", true, INT32_MAX},
        {u"-2147483648", true, INT32_MIN},
    };
    for (const auto& c : cases) {
        int32_t value = -77;
        EXPECT_EQ(ParseLeadingDecimal(c.text, value), c.ok) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.ok ? c.value : -77);
    }
    EXPECT_EQ(DecimalOrZero(u"letters"), 0);
    EXPECT_EQ(DecimalOrZero(u"8080"), 8080);
}

TEST(TickClock, TicksWrapAndElapsedTimeUndoesTheWrap) {
    EXPECT_EQ(TickFromTime(0, 0), 0u);
    EXPECT_EQ(TickFromTime(1048575, 999), 1048575999u);
    EXPECT_EQ(TickFromTime(1048576, 5), 5u);
    EXPECT_EQ(TickFromTime(1300000000ull + 1048576ull * 3, 250), TickFromTime(1300000000ull, 250));

    // 100 ms before the wrap to 100 ms after it.
    const uint32_t start = TickFromTime(1048576ull * 7 - 1, 900);
    const uint32_t end = TickFromTime(1048576ull * 7, 100);
    EXPECT_EQ(ElapsedTicks(start, end), 200);
    EXPECT_EQ(ElapsedTicks(1000, 4500), 3500);
    EXPECT_EQ(ElapsedTicks(4500, 4500), 0);
}

}  // namespace
}  // namespace pl
