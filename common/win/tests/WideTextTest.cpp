// The Windows text conversions: wide and UTF-16 texts unit for unit, narrow texts through the system's
// code pages (named here, so that the machine's own ANSI code page does not decide the results).
#include "common/win/WideText.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, WideAndUtf16TextsKeepEveryUnit) {
    const wchar_t units[] = {L'a', 0, 0xD800, L'b', 0xDC00, 0xFFFF};
    const std::wstring wide(units, sizeof units / sizeof units[0]);
    const std::u16string text = pl::ToU16(wide);
    ASSERT_EQ(text.size(), wide.size());
    for (size_t i = 0; i < wide.size(); ++i) EXPECT_EQ(static_cast<unsigned>(text[i]), static_cast<unsigned>(wide[i]));
    EXPECT_EQ(pl::ToWide(text), wide);
    EXPECT_EQ(pl::ToU16(units, 3), std::u16string(u"a\0\xD800", 3));
    // A C string ends at its NUL; null is empty.
    EXPECT_EQ(pl::ToU16(units), u"a");
    EXPECT_EQ(pl::ToU16(static_cast<const wchar_t*>(nullptr)), u"");
}

TEST(WideText, NarrowTextsConvertThroughTheNamedCodePage) {
    struct Case {
        const char* name;
        UINT codePage;
        std::string narrow;
        std::wstring wide;
    };
    const Case cases[] = {
        {"UTF-8, a pair included", CP_UTF8, "a\xC3\xA9\xF0\x9F\x98\x80", L"a\u00E9\U0001F600"},
        {"Windows-1252's typographic bytes", 1252, "\x80\x93\xE9", L"\u20AC\u201C\u00E9"},
        {"empty", CP_UTF8, "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pl::NarrowToWide(c.narrow, c.codePage), c.wide);
        EXPECT_EQ(pl::WideToNarrow(c.wide, c.codePage), c.narrow);
        EXPECT_EQ(pl::NarrowToU16(c.narrow, c.codePage), pl::ToU16(c.wide));
        EXPECT_EQ(pl::U16ToNarrow(pl::ToU16(c.wide), c.codePage), c.narrow);
    }
}

TEST(WideText, ACharacterTheCodePageLacksBecomesItsDefaultCharacter) {
    EXPECT_EQ(pl::WideToNarrow(L"a\u0416b", 1252), "a?b");
    EXPECT_EQ(pl::U16ToNarrow(u"\u0416", 1252), "?");
}

}  // namespace
