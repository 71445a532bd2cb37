#include "common/core/TextConversion.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(TextConversion, Windows1252RoundTripsEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string text = Windows1252ToUtf16(all);
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(text[0x80 - 1], u'\u20AC');
    EXPECT_EQ(text[0x81 - 1], u'\u0081');
    EXPECT_EQ(text[0x9F - 1], u'\u0178');
    EXPECT_EQ(text[0xE9 - 1], u'\u00E9');
    EXPECT_EQ(Utf16ToWindows1252(text), all);
}

TEST(TextConversion, Windows1252WritesTheDefaultCharacterOncePerCodePoint) {
    EXPECT_EQ(Utf16ToWindows1252(u"a\u0416\U0001F600\xD800" u"b\u20AC"), "a???b\x80");
}

TEST(TextConversion, Utf8EncodesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00') + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
}

TEST(TextConversion, Utf8DecodesAndReplacesMalformedSequences) {
    EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
    struct Case {
        const char* bytes;
        const char16_t* text;
    };
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                  // cut short at the end
        {"\xC3x", u"\uFFFDx"},                // cut short before another character
        {"\xE0\x80\x80", u"\uFFFD"},          // overlong
        {"\xED\xA0\x80", u"\uFFFD"},          // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},      // beyond U+10FFFF
        {"\x80\xFFz", u"\uFFFD\uFFFDz"},      // stray bytes
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace pl
