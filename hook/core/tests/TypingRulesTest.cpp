#include "hook/core/TypingRules.h"

#include <gtest/gtest.h>

#include <string>

namespace pl {
namespace typingrules {
namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

TEST(TypingRules, SentenceEndingKeysAndTheHalfThatCounts) {
    struct Case {
        uint32_t key;
        bool shift, ctrl;
        SentenceKey down, up;
    };
    const Case cases[] = {
        {kKeyPeriod, false, false, SentenceKey::Wait, SentenceKey::Act},  // '.' on its key-up
        {kKeySlash, true, false, SentenceKey::Wait, SentenceKey::Act},    // '?' on its key-up
        {kKeyEnter, false, false, SentenceKey::Act, SentenceKey::Wait},   // Enter on its key-down
        {kKeyEnter, true, false, SentenceKey::Act, SentenceKey::Wait},    // Shift+Enter is Enter still
        {kKeyEnter, false, true, SentenceKey::None, SentenceKey::None},   // Ctrl+Enter
        {kKeyPeriod, false, true, SentenceKey::None, SentenceKey::None},  // Ctrl+'.'
        {kKeyPeriod, true, false, SentenceKey::None, SentenceKey::None},  // Shift+'.' is '>'
        {kKeySlash, false, false, SentenceKey::None, SentenceKey::None},  // '/'
        {kKeySlash, true, true, SentenceKey::None, SentenceKey::None},
        {'A', false, false, SentenceKey::None, SentenceKey::None},
        {188, false, false, SentenceKey::None, SentenceKey::None},        // ','
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeSentenceKey(c.key, true, c.shift, c.ctrl), c.down) << c.key << " shift " << c.shift;
        EXPECT_EQ(JudgeSentenceKey(c.key, false, c.shift, c.ctrl), c.up) << c.key << " shift " << c.shift;
    }
}

TEST(TypingRules, FloatButtonTypingKeys) {
    const uint32_t shown[] = {'0', '9', 'A', 'Z', 32, 37, 38, 40, 0xFC};
    for (uint32_t key : shown) EXPECT_TRUE(IsFloatButtonTypingKey(key)) << key;
    // Right, the other keys of the block, punctuation, Enter, Ctrl, Shift, Backspace, F2.
    const uint32_t notShown[] = {39, 36, 35, 46, 8, 13, 16, 17, 113, 190, '0' - 1, '9' + 1, 'A' - 1, 'Z' + 1};
    for (uint32_t key : notShown) EXPECT_FALSE(IsFloatButtonTypingKey(key)) << key;
    EXPECT_TRUE(IsLargeEnoughForFloatButton(200, 200));
    EXPECT_FALSE(IsLargeEnoughForFloatButton(199, 800));
    EXPECT_FALSE(IsLargeEnoughForFloatButton(800, 199));
    EXPECT_FALSE(IsLargeEnoughForFloatButton(0, 0));
}

TEST(TypingRules, WordSentenceWithOrWithoutThePreviousOne) {
    struct Case {
        const char16_t* sentence;
        const char16_t* previous;
        const char16_t* sent;
    };
    const Case cases[] = {
        // A lower-case start after a previous sentence without an end mark: both, joined as Word has them.
        {u"and then it rained. ", u"  We went out ", u"We went out and then it rained."},
        {u"\tand more\r", u"First part,\v", u"First part,\v\tand more"},
        // After a full stop (or '?', '!', ';') it stands alone, trimmed.
        {u"and then it rained. ", u"We went out. ", u"and then it rained."},
        {u"and then it rained.", u"Why?", u"and then it rained."},
        {u"and then it rained.", u"Stop!\r", u"and then it rained."},
        {u"and then it rained.", u"One; ", u"and then it rained."},
        // Another cell of a table is never joined.
        {u"and more", u"cell text\a", u"and more"},
        {u"and more", u"a\ab", u"and more"},
        // No previous sentence.
        {u" and more ", u"", u"and more"},
        {u" and more ", u" \r ", u"and more"},
        // A capital, a digit, a quote or an accented letter first: the previous one is not asked for.
        {u"  Then it rained. ", u"We went out", u"Then it rained."},
        {u"3 of them.", u"We went out", u"3 of them."},
        {u"\u00e9t\u00e9 fini.", u"We went out", u"\u00e9t\u00e9 fini."},
        {u" \u00a0\r\n", u"We went out", u""},
        {u"", u"We went out", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Narrow(SentenceForNotifier(c.sentence, c.previous)), Narrow(c.sent)) << Narrow(c.sentence);
    }
    EXPECT_TRUE(MayContinuePreviousSentence(u"and"));
    EXPECT_FALSE(MayContinuePreviousSentence(u"And"));
    EXPECT_FALSE(MayContinuePreviousSentence(u""));
}

}  // namespace
}  // namespace typingrules
}  // namespace pl
