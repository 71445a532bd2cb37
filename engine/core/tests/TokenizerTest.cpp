#include "engine/core/Tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

struct Tok {
    std::u16string text;
    int32_t start;
    int32_t length;
    bool operator==(const Tok& o) const { return text == o.text && start == o.start && length == o.length; }
};

std::ostream& operator<<(std::ostream& os, const Tok& t) {
    os << "{";
    for (char16_t c : t.text) os << (c < 0x20 || c > 0x7E ? '#' : static_cast<char>(c));
    return os << "," << t.start << "," << t.length << "}";
}

std::vector<Tok> Tokens(const TokenList& list) {
    std::vector<Tok> out;
    for (const TextWordRecord& r : list) out.push_back({r.text, r.startPosition, r.length});
    return out;
}

std::vector<Tok> Tokenize(const std::u16string& text) {
    TokenList list;
    TokenizeText(text, list);
    return Tokens(list);
}

TokenList ListOf(const std::vector<std::u16string>& texts) {
    TokenList list;
    int32_t position = 0;
    for (const std::u16string& t : texts) {
        TextWordRecord r;
        r.text = t;
        r.startPosition = position;
        r.length = static_cast<int32_t>(t.size());
        position += r.length + 1;
        list.push_back(r);
    }
    return list;
}

TEST(Tokenizer, RawTokensAreRunsSingleBlanksCrLfOrSpaceRuns) {
    const std::u16string text = u"ab  c\r\nd\re\t\u0007f\r";
    WideTextStream stream(text);
    std::vector<std::u16string> raw;
    for (std::u16string t = ReadRawToken(stream); !t.empty(); t = ReadRawToken(stream)) raw.push_back(t);
    const std::vector<std::u16string> expected = {u"ab", u"  ", u"c", u"\r\n", u"d", u"\r",
                                                  u"e",  u"\t", u" ", u"f", u"\r"};
    EXPECT_EQ(raw, expected);
}

TEST(Tokenizer, CheckTokenizerKeepsLineBreaksAndDropsBlanks) {
    struct Case {
        const char16_t* text;
        std::vector<Tok> tokens;
    };
    const Case cases[] = {
        {u"hello  world", {{u"hello", 0, 5}, {u"world", 7, 5}}},
        {u"a\r\nb", {{u"a", 0, 1}, {u"\r\n", 1, 2}, {u"b", 3, 1}}},
        {u"a\tb", {{u"a", 0, 1}, {u"b", 2, 1}}},
        {u"a\u0007b", {{u"a", 0, 1}, {u"b", 2, 1}}},
        {u"a\rb\n\nc", {{u"a", 0, 1}, {u"\r", 1, 1}, {u"b", 2, 1}, {u"\n", 3, 1}, {u"\n", 4, 1}, {u"c", 5, 1}}},
        {u"   ", {}},
        {u"", {}},
        {u" \t\u000B\u000C ", {}},
        // One table on every platform: the no-break space and the other Unicode spaces separate words.
        {u"a\u00A0b\u3000c\u2003d", {{u"a", 0, 1}, {u"b", 2, 1}, {u"c", 4, 1}, {u"d", 6, 1}}},
        {u"\U0001F600 x", {{u"\U0001F600", 0, 2}, {u"x", 3, 1}}},
        {u"end\r", {{u"end", 0, 3}, {u"\r", 3, 1}}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(Tokenize(cases[i].text), cases[i].tokens) << "case " << i;
}

TEST(Tokenizer, EveryTokenIsTheTextAtItsPosition) {
    const std::u16string text = u" Ab,  cd\r\n\r\n\tef\u00A0gh \u0007 ij\rk\n\u2028l  ";
    TokenList list;
    TokenizeText(text, list);
    ASSERT_FALSE(list.empty());
    for (const TextWordRecord& r : list) {
        EXPECT_EQ(text.substr(r.startPosition, r.length), r.text);
        EXPECT_EQ(r.flag, 1);
        EXPECT_EQ(r.kind, 1);
    }
}

TEST(Tokenizer, SendTextWritesBreaksAsBackslashNAndLeavesBlanksOut) {
    struct Case {
        std::vector<std::u16string> tokens;
        const char16_t* sendText;
    };
    const Case cases[] = {
        {{u"a", u"\r\n", u"b"}, u"a \\n b"},
        {{u"a", u"\n", u"\r", u"\v", u"b"}, u"a \\n \\n \\n b"},
        {{u"a", u"\u00A0"}, u"a "},              // a lone no-break space token becomes empty
        {{u"a", u"\u00A0", u"b"}, u"a b"},
        {{u"a", u" \t ", u"b"}, u"a b"},
        {{u"\u00A0\u00A0"}, u""},
        {{u"x\u00A0"}, u"x\u00A0"},             // not a lone blank: kept
        {{}, u""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(BuildSendText(ListOf(cases[i].tokens)), cases[i].sendText) << "case " << i;
}

TEST(Tokenizer, TokenClassIsOneRuleForBreaksBlanksAndWords) {
    EXPECT_EQ(ClassifyToken(u"\n"), TokenClass::LineBreak);
    EXPECT_EQ(ClassifyToken(u"\r\n"), TokenClass::LineBreak);
    EXPECT_EQ(ClassifyToken(u"\v"), TokenClass::LineBreak);
    EXPECT_EQ(ClassifyToken(u"a\r\nb"), TokenClass::LineBreak);  // a merged phrase over a break
    EXPECT_EQ(ClassifyToken(u"\u00A0"), TokenClass::Blank);
    EXPECT_EQ(ClassifyToken(u" \t"), TokenClass::Blank);
    EXPECT_EQ(ClassifyToken(u"\\n"), TokenClass::Word);
    EXPECT_EQ(ClassifyToken(u"a b"), TokenClass::Word);
}

TEST(Tokenizer, MarkedTokensCarryWordAlternativesAndSource) {
    TokenList list;
    TokenizeMarkedText(u"x [*big*large*] [*solo [** [* y", list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back().text, u"y");
    auto it = list.begin();
    EXPECT_EQ(it->text, u"x");
    EXPECT_TRUE(it->sourceText.empty());
    ++it;
    EXPECT_EQ(it->text, u"big");
    EXPECT_EQ(it->alternatives, std::vector<std::u16string>{u"large"});
    EXPECT_EQ(it->length, 11);
    EXPECT_EQ(it->sourceText, u"[*big*large*]");
    ++it;
    EXPECT_EQ(it->text, u"solo");
    EXPECT_TRUE(it->alternatives.empty());
    EXPECT_EQ(it->sourceText, u"[*solo");
    // "[**" and "[*" have an empty word and are left out; "y" follows as a plain token.
    TokenList tail;
    TokenizeMarkedText(u"[*ab*cd*ef*]tail y", tail);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail.front().alternatives, (std::vector<std::u16string>{u"cd", u"ef"}));
    EXPECT_EQ(tail.back().text, u"y");
}

TEST(Tokenizer, AnalyzeTextEndsWithSpaceAndReturn) {
    TokenList list;
    TokenizeMarkedText(u"ab cd", list);
    EXPECT_EQ(FinishAnalyzeText(BuildAnalyzeText(list)), u"ab cd \r");
    TokenList breaks;
    TokenizeMarkedText(u"a\nb\r\nc", breaks);
    EXPECT_EQ(BuildAnalyzeText(breaks), u"a \\n b \r\n c");
}

}  // namespace
}  // namespace pl
