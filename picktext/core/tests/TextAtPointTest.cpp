#include "picktext/core/TextAtPoint.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(TextAtPoint, WordUnderThePoint) {
    const std::u16string text = u"Don't miss the well-known caf\u00e9, \u0434\u043e\u043c or 'quoted' 42nd!";
    const struct {
        size_t position;
        const char16_t* word;
    } cases[] = {
        {0, u"Don't"},
        {3, u"Don't"},        // the apostrophe inside the word
        {5, u"Don't"},        // right after the word: the caret at its end
        {6, u"miss"},
        {17, u"well-known"},  // the hyphen inside
        {29, u"caf\u00e9"},
        {31, u""},            // the blank after the comma
        {33, u"\u0434\u043e\u043c"},  // Cyrillic
        {40, u"quoted"},      // quotes around a word are not part of it
        {39, u""},            // the opening quote itself, after a blank
        {48, u"42nd"},
        {1000, u""},          // past the end, after "!"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(c.word), WordAt(text, c.position)) << c.position << ": " << Narrow(WordAt(text, c.position));
    }
    EXPECT_EQ(u"", WordAt(u"", 0));
    EXPECT_EQ(u"end", WordAt(u"the end", 99));  // past the end, right after a word
    EXPECT_EQ(u"", WordAt(u"a - b", 2));         // a lone hyphen joins nothing
}

TEST(TextAtPoint, TextBeforeThePointStaysInItsSentence) {
    const std::u16string text = u"First one. Now we type a new sentence\r\nNext line here";
    EXPECT_EQ(u"Now we type a new sentence", TextBefore(text, 37, 150));
    EXPECT_EQ(u"new sentence", TextBefore(text, 37, 12));
    EXPECT_EQ(u"Next line", TextBefore(text, 48, 150));
    EXPECT_EQ(u"", TextBefore(text, 0, 150));
    EXPECT_EQ(u"", TextBefore(text, 37, 0));
}

TEST(TextAtPoint, TextBetweenAndLineEnds) {
    EXPECT_EQ(u"quick", TextBetween(u"The quick fox", 4, 9));
    EXPECT_EQ(u"quick", TextBetween(u"The quick fox", 9, 4));
    EXPECT_EQ(u"fox", TextBetween(u"The quick fox", 10, 99));
    EXPECT_EQ(u"a\rb\rc\r", WithSingleUnitLineEnds(u"a\r\nb\nc\r"));
}

TEST(TextAtPoint, OnlyWhatTheRequestAsksForIsPresent) {
    const std::u16string text = u"Look up serendipity today";
    const PickedTexts word = PickTexts(text, 10, 10, 10, 1);
    ASSERT_TRUE(word.word.has_value());
    EXPECT_EQ(u"serendipity", *word.word);
    EXPECT_FALSE(word.textBefore.has_value());
    EXPECT_FALSE(word.textBetween.has_value());

    const PickedTexts before = PickTexts(text, 19, 19, 150, 2);
    EXPECT_FALSE(before.word.has_value());
    ASSERT_TRUE(before.textBefore.has_value());
    EXPECT_EQ(u"Look up serendipity", *before.textBefore);

    const PickedTexts all = PickTexts(text, 5, 19, 150, 7);
    EXPECT_EQ(u"up", *all.word);
    EXPECT_EQ(u"up serendipity", *all.textBetween);

    // Nothing found is nothing present: the call site must not take an empty word for one.
    const PickedTexts none = PickTexts(text, 4, 4, 10, 1);
    EXPECT_EQ(u"Look", *none.word);  // right after "Look"
    EXPECT_FALSE(PickTexts(u"a  b", 2, 2, 10, 1).word.has_value());
}

}  // namespace
}  // namespace pl
