// Texts in test messages: UTF-8 of any UTF-16 text, broken surrogates shown rather than dropped.
#include <gtest/gtest.h>

#include "testing/support/Narrow.h"

namespace {

TEST(Narrow, Utf16TextsBecomeUtf8) {
    const struct {
        std::u16string text;
        std::string narrow;
    } cases[] = {
        {u"", ""},
        {u"plain ascii", "plain ascii"},
        {u"caf\u00e9", "caf\xc3\xa9"},
        {u"\u20ac", "\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},  // a surrogate pair is one code point
        {std::u16string{u'a', 0xD800, u'b'}, "a\xef\xbf\xbd" "b"},  // a lone high surrogate
        {std::u16string{0xDC00}, "\xef\xbf\xbd"},                 // a lone low surrogate
        {std::u16string{u'x', 0xD83D}, "x\xef\xbf\xbd"},          // a high surrogate at the end
    };
    for (const auto& c : cases) EXPECT_EQ(c.narrow, pltest::Narrow(c.text)) << pltest::Narrow(c.text);
}

TEST(Narrow, WideTextsNarrowAsTheirUnitsSay) {
    EXPECT_EQ("caf\xc3\xa9", pltest::Narrow(L"caf\u00e9"));
    EXPECT_EQ("\xf0\x9f\x98\x80", pltest::Narrow(std::wstring(L"\U0001F600")));
    EXPECT_EQ("", pltest::Narrow(static_cast<const wchar_t*>(nullptr)));
}

}  // namespace
