// The printf dialect of every formatted log line and text: Microsoft's wide conventions, the same in the
// 32-bit and the 64-bit build.
#include "common/services/Format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pl::FormatWide;
using pl::FormatWideString;

TEST(FormatWide, MicrosoftWideConventions) {
    struct Case {
        const char* name;
        std::wstring expected;
        std::wstring actual;
    };
    const Case cases[] = {
        {"%s is wide", L"[Editor] done", FormatWideString(100, L"[%s] done", L"Editor")},
        {"%S is narrow", L"narrow: abc", FormatWideString(100, L"narrow: %S", "abc")},
        {"%ls is wide", L"wide", FormatWideString(100, L"%ls", L"wide")},
        {"%#x has 0x", L"0x1a2b", FormatWideString(100, L"%#x", 0x1A2Bu)},
        {"%x has none", L"ff", FormatWideString(100, L"%x", 255u)},
        {"%d negative", L"-42", FormatWideString(100, L"%d", -42)},
        {"%u of all bits", L"4294967295", FormatWideString(100, L"%u", 0xFFFFFFFFu)},
        {"%c wide", L"A", FormatWideString(100, L"%c", L'A')},
        {"%% literal", L"100%", FormatWideString(100, L"%d%%", 100)},
        {"mixed", L"[Http] Async GET finished after 3 seconds",
         FormatWideString(100, L"[%s] Async %s finished after %d seconds", L"Http", L"GET", 3)},
        {"non-ASCII wide", L"\u00e9\u4e2d", FormatWideString(100, L"%s", L"\u00e9\u4e2d")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

TEST(FormatWide, LongExpansionIsCutAndTerminated) {
    const std::wstring longText(600, L'a');
    wchar_t buffer[512];
    wmemset(buffer, L'#', 512);
    const size_t written = FormatWide(buffer, 512, L"%s", longText.c_str());
    EXPECT_EQ(written, 511u);
    EXPECT_EQ(buffer[511], L'\0');
    EXPECT_EQ(std::wstring(buffer), std::wstring(511, L'a'));

    // An expansion of exactly capacity - 1 characters fits whole; one more is cut.
    EXPECT_EQ(FormatWide(buffer, 6, L"%s", L"abcde"), 5u);
    EXPECT_EQ(std::wstring(buffer), L"abcde");
    EXPECT_EQ(FormatWide(buffer, 6, L"%s!", L"abcde"), 5u);
    EXPECT_EQ(std::wstring(buffer), L"abcde");

    EXPECT_EQ(FormatWideString(3, L"%d", 123456), L"123");
}

TEST(FormatWide, NullFormatAndZeroCapacityWriteNothing) {
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(FormatWide(buffer, 4, nullptr), 0u);
    EXPECT_EQ(buffer[0], L'\0');
    buffer[0] = L'x';
    EXPECT_EQ(FormatWide(buffer, 0, L"abc"), 0u);
    EXPECT_EQ(buffer[0], L'x');
}

}  // namespace
