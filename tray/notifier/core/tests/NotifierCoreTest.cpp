#include <gtest/gtest.h>

#include <vector>

#include "tray/notifier/core/NotifierFade.h"
#include "tray/notifier/core/NotifierText.h"

namespace pl {
namespace {

TEST(NotifierText, SentenceValidity) {
    struct Case {
        const char16_t* text;
        bool valid;
    };
    const Case cases[] = {
        {u"This is fine.", true},
        {u"Two words.", false},                  // one blank
        {u"a\tb c\r\nd e", true},                // TAB, CR, LF allowed
        {u"Caf\u00E9 is a word here.", false},    // above 126
        {u"See www dot example dot com", false},
        {u"Tilde ~ is the last one", true},      // 126
        {u"Del \x7F is not allowed", false},      // 127
        {u"Unit \x1F separator is allowed", true},  // 31
        {u"Bell \x07 is not allowed", false},
        {u"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidNotifierSentence(c.text), c.valid) << std::u16string(c.text).size();
}

TEST(NotifierText, SentenceIsCleanedAndBoundedBeforeItIsSentOrLogged) {
    // Line breaks and tabs keep the words apart; the unit separator, DEL and C1 codes are dropped.
    EXPECT_EQ(CleanNotifierSentence(u"one\ttwo\r\nthree\x1F four\x7F\u0085 five"), u"one two  three four five");
    EXPECT_EQ(CleanNotifierSentence(u"Caf\u00E9 stays"), u"Caf\u00E9 stays");
    EXPECT_EQ(CleanNotifierSentence(std::u16string(5000, u'a')).size(), kNotifierSentenceMaxUnits);
    // Control characters do not count against the bound.
    const std::u16string padded = std::u16string(100, u'\x01') + std::u16string(kNotifierSentenceMaxUnits, u'b');
    EXPECT_EQ(CleanNotifierSentence(padded), std::u16string(kNotifierSentenceMaxUnits, u'b'));
    // A surrogate pair across the cut is dropped whole.
    std::u16string pairAtTheEdge(kNotifierSentenceMaxUnits - 1, u'a');
    pairAtTheEdge += u"\U0001F600";
    EXPECT_EQ(CleanNotifierSentence(pairAtTheEdge), std::u16string(kNotifierSentenceMaxUnits - 1, u'a'));
}

TEST(NotifierText, ResponseParsing) {
    struct Case {
        const char16_t* answer;
        bool hint;
        const char16_t* message;
        const char16_t* link;
    };
    const Case cases[] = {
        {u"msg=\"Check your verb.\"", true, u"Check your verb.", u""},
        {u"x msg=\"Hint\" link=\"http://a.example/x\"", true, u"Hint", u"http://a.example/x"},
        {u"link=\"http://a\" msg=\"Hint\"", true, u"Hint", u"http://a"},
        {u"msg=\"Hint\" link=\"\"", true, u"Hint", u""},           // empty link: none
        {u"msg=\"Hint\" link=\"open", true, u"Hint", u""},         // unclosed link: none
        {u"msg= \"Hint\"", false, u"", u""},                      // no quote right after the key
        {u"msg=\"\"", false, u"", u""},                           // empty hint
        {u"msg=\"unclosed", false, u"", u""},
        {u"status=ok", false, u"", u""},                          // "Text is OK"
        {u"", false, u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string message = u"kept", link = u"old";
        EXPECT_EQ(ParseNotifierResponse(c.answer, message, link), c.hint) << std::u16string(c.answer).size();
        if (c.hint) {
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(link, c.link);
        } else {
            EXPECT_EQ(message, u"kept");
        }
    }
}

TEST(NotifierText, OnlyWebLinksOpen) {
    const char16_t* open[] = {u"http://a.example/", u"HTTPS://a.example/x?y=1"};
    const char16_t* closed[] = {u"",         u"http://",           u"file:///C:/x.exe", u"c:\\windows\\calc.exe",
                                u"mailto:a", u"javascript:alert(1)", u"http://a b",     u"http://a\n\"calc\""};
    for (const char16_t* link : open) EXPECT_TRUE(IsOpenableNotifierLink(link));
    for (const char16_t* link : closed) EXPECT_FALSE(IsOpenableNotifierLink(link)) << std::u16string(link).size();
}

TEST(NotifierText, HintIsShownOnlyAsText) {
    EXPECT_EQ(NotifierHintMarkup(u"<b>x</b> & y"), u"&lt;b&gt;x&lt;/b&gt; &amp; y");
    EXPECT_EQ(NotifierHintMarkup(u"a\n\nb\nc\r\nd\n\n\ne"), u"a<br>b<br>c<br>d<br><br>e");
    EXPECT_EQ(NotifierHintMarkup(u"a\x01\x1B[31mb\x7F\u0085\tc"), u"a[31mbc");
    // Bounded, never cutting a surrogate pair.
    EXPECT_EQ(NotifierHintMarkup(std::u16string(5000, u'a')).size(), kNotifierHintMaxUnits);
    std::u16string pairAtTheEdge(kNotifierHintMaxUnits - 1, u'a');
    pairAtTheEdge += u"\U0001F600tail";
    EXPECT_EQ(NotifierHintMarkup(pairAtTheEdge), std::u16string(kNotifierHintMaxUnits - 1, u'a'));
}

// Runs timer until it stops or changes phase; the alphas it set.
std::vector<int> RunTimer(NotifierFade& fade, uintptr_t timer, NotifierPhase phase) {
    std::vector<int> alphas;
    for (int i = 0; i < 1000 && fade.Phase() == phase; ++i) {
        const NotifierStep step = fade.OnTimer(timer);
        if (step.setAlpha) alphas.push_back(step.alpha);
    }
    return alphas;
}

TEST(NotifierFade, ShowFadesInHoldsAndFadesOut) {
    NotifierFade fade;
    fade.SetTiming(500, 5000, 500);
    NotifierStep step = fade.Show();
    EXPECT_EQ(step.startTimer, kNotifierFadeInTimer);
    EXPECT_EQ(step.startMs, 10u);
    EXPECT_TRUE(step.focusTarget);

    const std::vector<int> in = RunTimer(fade, kNotifierFadeInTimer, NotifierPhase::FadingIn);
    ASSERT_EQ(in.size(), 51u);  // 50 steps of 10 ms, then the full alpha
    EXPECT_EQ(in[0], 0);
    EXPECT_EQ(in[1], 4);        // 10 * 215 / 500
    EXPECT_EQ(in[49], 210);     // 490 * 215 / 500
    EXPECT_EQ(in[50], 215);
    EXPECT_EQ(fade.Phase(), NotifierPhase::Shown);

    EXPECT_FALSE(fade.OnTimer(kNotifierFadeInTimer).setAlpha);  // a stale tick of the fade-in
    step = fade.OnTimer(kNotifierShowTimer);
    EXPECT_TRUE(step.stopShow);
    EXPECT_EQ(step.startTimer, kNotifierFadeOutTimer);
    EXPECT_EQ(fade.Phase(), NotifierPhase::FadingOut);

    const std::vector<int> out = RunTimer(fade, kNotifierFadeOutTimer, NotifierPhase::FadingOut);
    ASSERT_EQ(out.size(), 51u);
    EXPECT_EQ(out[0], 215);
    EXPECT_EQ(out[49], 4);
    EXPECT_EQ(out[50], 0);
    EXPECT_EQ(fade.Phase(), NotifierPhase::Hidden);
}

TEST(NotifierFade, MouseHoldsTheHintAndClickSilencesIt) {
    NotifierFade fade;
    fade.SetTiming(500, 5000, 500);
    fade.Show();
    fade.OnTimer(kNotifierFadeInTimer);
    fade.OnTimer(kNotifierFadeInTimer);

    NotifierStep step = fade.OnMouseOver();
    EXPECT_TRUE(step.stopFadeIn && step.stopShow && step.stopFadeOut);
    EXPECT_EQ(step.alpha, 255);
    EXPECT_EQ(step.startTimer, 0u);
    EXPECT_FALSE(fade.OnTimer(kNotifierFadeInTimer).setAlpha);  // held: no fade

    step = fade.OnMouseOut();
    EXPECT_EQ(step.alpha, 215);
    EXPECT_EQ(step.startTimer, kNotifierShowTimer);
    EXPECT_EQ(step.startMs, 5000u);
    EXPECT_EQ(fade.Ticks(), 0);

    step = fade.OnClick();
    EXPECT_TRUE(step.setAlpha);
    EXPECT_EQ(step.alpha, 0);
    EXPECT_TRUE(step.stopShow);
    EXPECT_FALSE(fade.OnMouseOver().setAlpha);
    EXPECT_FALSE(fade.OnMouseOut().setAlpha);
    EXPECT_EQ(fade.OnTimer(kNotifierShowTimer).startTimer, 0u);

    fade.Show();  // a new show listens again
    EXPECT_TRUE(fade.OnMouseOver().setAlpha);
}

TEST(NotifierFade, ZeroTimesJumpWithoutDividing) {
    NotifierFade fade;
    fade.SetTiming(0, 0, 0);
    fade.Show();
    EXPECT_EQ(fade.OnTimer(kNotifierFadeInTimer).alpha, 215);
    fade.OnTimer(kNotifierShowTimer);
    EXPECT_EQ(fade.OnTimer(kNotifierFadeOutTimer).alpha, 0);
    EXPECT_EQ(fade.Phase(), NotifierPhase::Hidden);
}

}  // namespace
}  // namespace pl
