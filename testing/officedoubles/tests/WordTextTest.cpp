// The Word double's text model: the units Word's object model hands out, the attributes that survive
// or not an edit, and the ranges that follow edits.
#include "testing/officedoubles/core/WordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pl::officedouble {
namespace {

std::vector<std::u16string> Pieces(const WordText& text, Unit unit) {
    std::vector<std::u16string> pieces;
    for (const LiveRange& u : text.AllUnits(unit)) pieces.push_back(text.Slice(u.start, u.end));
    return pieces;
}

struct UnitCase {
    const char16_t* text;
    Unit unit;
    std::vector<std::u16string> pieces;
};

TEST(WordText, CutsWordsSentencesAndParagraphsAsWordDoes) {
    const UnitCase cases[] = {
        // Punctuation is a word of its own, so that a word and its comma touch; the blanks go with the
        // word before them.
        {u"Hello, world.", Unit::Word, {u"Hello", u", ", u"world", u".", u"\r"}},
        {u"  lead  trail ", Unit::Word, {u"  ", u"lead  ", u"trail ", u"\r"}},
        {u"well-known", Unit::Word, {u"well", u"-", u"known", u"\r"}},
        {u"caf\u00e9 na\u00efve", Unit::Word, {u"caf\u00e9 ", u"na\u00efve", u"\r"}},
        // A table cell's end "\r\a" is one unit.
        {u"cell\r\a next", Unit::Word, {u"cell", u"\r\a", u" ", u"next", u"\r"}},
        {u"One. Two! Three?\rFour", Unit::Sentence, {u"One. ", u"Two! ", u"Three?\r", u"Four\r"}},
        {u"First\r\rThird", Unit::Paragraph, {u"First\r", u"\r", u"Third\r"}},
        {u"cell\r\aafter", Unit::Paragraph, {u"cell\r\a", u"after\r"}},
    };
    for (const UnitCase& c : cases) {
        WordText text;
        text.Reset(c.text);
        EXPECT_EQ(Pieces(text, c.unit), c.pieces) << "unit " << static_cast<int>(c.unit);
    }
}

TEST(WordText, UnitsOfASpanAreTheWholeUnitsItTouches) {
    WordText text;
    text.Reset(u"alpha beta gamma");
    // From the middle of "alpha" to the middle of "beta": both whole words, as Word's Words of a range.
    std::vector<LiveRange> words = text.Units(Unit::Word, 2, 8);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].start, 0);
    EXPECT_EQ(words[1].end, 11);
    // An empty span gives the unit it lies in; at the very end the last unit.
    words = text.Units(Unit::Word, 7, 7);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(text.Slice(words[0].start, words[0].end), u"beta ");
    words = text.Units(Unit::Paragraph, text.Length(), text.Length());
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].end, text.Length());
}

TEST(WordText, ReplacedTextTakesTheAttributeOfWhatItReplaced) {
    WordText text;
    text.Reset(u"aa bb cc");
    text.SetAttribute(0, 2, 1);
    text.SetAttribute(3, 5, 2);
    text.SetAttribute(6, 8, 3);

    // Word by word: each word keeps its own attribute, even where the length changes.
    text.Replace(6, 8, u"CCCC");
    text.Replace(3, 5, u"B");
    text.Replace(0, 2, u"AAA");
    EXPECT_EQ(text.Text(), u"AAA B CCCC\r");
    const std::vector<int32_t> wordByWord = {1, 1, 1, 0, 2, 0, 3, 3, 3, 3, 0};
    EXPECT_EQ(text.Attributes(), wordByWord);

    // The whole span at once: everything takes the first character's attribute.
    text.Replace(0, 10, u"AAA B CCCC");
    const std::vector<int32_t> whole = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(text.Attributes(), whole);

    // An insertion takes the attribute of the character before it.
    text.SetAttribute(0, 3, 5);
    text.Replace(3, 3, u"x");
    EXPECT_EQ(text.Attribute(3), 5);
}

TEST(WordText, LiveRangesFollowEditsAroundAndInsideThem) {
    WordText text;
    text.Reset(u"one two three");
    LiveRange two{4, 7}, three{8, 13}, edited{0, 3};
    text.Track(&two);
    text.Track(&three);
    text.Track(&edited);

    text.Replace(0, 3, u"1", &edited);  // before both: they shift left by two
    EXPECT_EQ(edited.start, 0);
    EXPECT_EQ(edited.end, 1);
    EXPECT_EQ(text.Slice(two.start, two.end), u"two");
    EXPECT_EQ(text.Slice(three.start, three.end), u"three");

    text.Replace(two.end, two.end, u"!");  // at a range's end: not inside it
    EXPECT_EQ(text.Slice(two.start, two.end), u"two");
    text.Replace(two.start, two.start, u"<");  // at a range's start: inside it
    EXPECT_EQ(text.Slice(two.start, two.end), u"<two");

    text.Replace(three.start + 1, three.end, u"");  // the end of a range deleted: the end moves back
    EXPECT_EQ(text.Slice(three.start, three.end), u"t");

    text.Untrack(&two);
    text.Untrack(&three);
    text.Untrack(&edited);
}

TEST(WordText, TheLastParagraphMarkCannotBeRemoved) {
    WordText text;
    text.Reset(u"only");
    EXPECT_EQ(text.Text(), u"only\r");
    text.Replace(0, text.Length(), u"new");
    EXPECT_EQ(text.Text(), u"new\r");
    text.Replace(0, text.Length(), u"");
    EXPECT_EQ(text.Text(), u"\r");
    EXPECT_EQ(text.Slice(-5, 99), u"\r");
}

}  // namespace
}  // namespace pl::officedouble
