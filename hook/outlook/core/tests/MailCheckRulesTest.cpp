// The check on send's rules without Win32: the summary request's escaping, the cut of a long mail, the
// compose-window titles, the Outlook versions, the quoted part of a reply and the dialog's texts.
#include <gtest/gtest.h>

#include <string>

#include "hook/outlook/core/MailCheckRules.h"

namespace pl {
namespace mailcheck {
namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
    return out;
}

TEST(MailCheckRules, EscapingFollowsTheTableUnitByUnit) {
    const struct {
        std::u16string text;
        std::u16string escaped;
    } cases[] = {
        {u"a&b c?", u"a%26b c%3f"},
        {u"\t\n\r#&/?", u"%09%0a%0d%23%26%2f%3f"},
        {u"\u00a0\v\f ", u"    "},
        {u"\u2013\u2018\u2019\u201c\u201d", u"-''\"\""},
        {u"AZaz09", u"AZaz09"},
        {u"!%+=\"'", u"%21%25%2b%3d%22%27"},    // what a server would read as escapes or separators
        {u"\u00e9\u4e2d\u0001", u"%e9%4e2d%01"},  // above 0xFF: the unit's value, at least two digits
        {u"\U0001F600", u"%d83d%de00"},           // a pair: each half on its own
        {std::u16string(1, char16_t(0xD800)) + u"x", u"%d800x"},  // a lone surrogate like any other unit
        {std::u16string(1, char16_t(0)), u"%00"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(c.escaped), Narrow(EscapeMailText(c.text))) << Narrow(c.text);
}

TEST(MailCheckRules, SummaryUrlCarriesTheUserAndTheEscapedText) {
    EXPECT_EQ("http://www.penlark.com/client/PHPClient/summary.html?serial=U-7&text=a%26b c%3f",
              Narrow(SummaryUrl(u"http://www.penlark.com", u"U-7", u"a&b c?")));
}

TEST(MailCheckRules, TheCutKeepsTheFirst1024UnitsAndNeverSplitsASurrogatePair) {
    std::u16string long1500(1500, u'x');
    EXPECT_EQ(1024u, CutMailText(long1500).size());
    EXPECT_EQ(1024u, CutMailText(std::u16string(1024, u'y')).size());
    EXPECT_EQ(u"short", CutMailText(u"short"));

    // A pair across the limit goes out whole: the text ends before its high half.
    std::u16string pair = std::u16string(1023, u'a') + u"\U0001F600" + u"tail";
    const std::u16string cut = CutMailText(pair);
    ASSERT_EQ(1023u, cut.size());
    EXPECT_EQ(u'a', cut.back());
    // A pair that ends exactly at the limit stays.
    std::u16string fits = std::u16string(1022, u'a') + u"\U0001F600" + u"tail";
    EXPECT_EQ(1024u, CutMailText(fits).size());
    // A lone high surrogate at the limit (nothing to pair with after it) is cut as any unit.
    std::u16string lone = std::u16string(1023, u'a') + std::u16string(1, char16_t(0xD83D)) + u"b";
    EXPECT_EQ(1024u, CutMailText(lone).size());
}

TEST(MailCheckRules, ComposeMarkersVersionsAndQuoteHeaders) {
    EXPECT_TRUE(HasComposeMarker(u"Hello - Message (HTML)"));
    EXPECT_TRUE(HasComposeMarker(u"Re: x - Message"));
    EXPECT_TRUE(HasComposeMarker(u"Untitled Message"));
    EXPECT_FALSE(HasComposeMarker(u"Document1 - Microsoft Word"));
    EXPECT_FALSE(HasComposeMarker(u"hello - message"));  // case-sensitive
    EXPECT_FALSE(HasComposeMarker(u""));

    const struct {
        const char16_t* version;
        bool inOutlook;
    } versions[] = {
        {u"11.0.8169", false}, {u"12.0.4518.1014", true}, {u"14.0", true}, {u"9.0", false},
        {u"12", false},        {u"", false},              {u".12", false}, {u"x2.0", false},
        {u"99999999999999999999.0", true},
    };
    for (const auto& v : versions) EXPECT_EQ(v.inOutlook, KeepsEditorInOutlook(v.version)) << Narrow(v.version);

    EXPECT_TRUE(IsBlankMailText(u""));
    EXPECT_TRUE(IsBlankMailText(u"\r"));  // an empty mail's document: its final paragraph mark
    EXPECT_TRUE(IsBlankMailText(u" \t\r\n\u00a0\r"));
    EXPECT_FALSE(IsBlankMailText(u"\r.\r"));

    EXPECT_TRUE(IsQuoteHeader(u"From: Ann\r"));
    EXPECT_TRUE(IsQuoteHeader(u"From:"));
    EXPECT_FALSE(IsQuoteHeader(u"from: Ann"));
    EXPECT_FALSE(IsQuoteHeader(u" From: Ann"));
    EXPECT_FALSE(IsQuoteHeader(u"From"));
}

TEST(MailCheckRules, CaptionWaitTextAndDots) {
    EXPECT_EQ("Penlark Email Check <No-Subject>", Narrow(DialogCaption(u"")));
    EXPECT_EQ("Penlark Email Check <Hi>", Narrow(DialogCaption(u"Hi")));
    EXPECT_EQ("Please wait while Penlark is checking your text...", Narrow(WaitMessage(3)));
    EXPECT_EQ("Please wait while Penlark is checking your text", Narrow(WaitMessage(0)));
    EXPECT_NE(std::u16string::npos, WaitPage().find(u"id=\"waitMsg\""));
    int dots = 0;
    std::string seen;
    for (int i = 0; i < 6; ++i) seen += static_cast<char>('0' + (dots = NextDotCount(dots)));
    EXPECT_EQ("123401", seen);
}

}  // namespace
}  // namespace mailcheck
}  // namespace pl
