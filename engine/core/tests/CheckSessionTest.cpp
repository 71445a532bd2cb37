#include "engine/core/CheckSession.h"

#include <gtest/gtest.h>

#include "engine/core/answers/ServerAnswerWriter.h"

namespace pl {
namespace {

// A session over a text with the given answer entries applied.
class Checked {
public:
    Checked(const std::u16string& text, std::vector<SentenceResultEntry> entries) {
        std::u16string sendText;
        prepared = session.PrepareCheckRequest(text, true, sendText);
        session.SetAnswerEntries(std::move(entries));
        session.ApplyAnswer();
    }
    Checked(TokenList tokens, std::vector<SentenceResultEntry> entries) {
        session.SetTokens(std::move(tokens));
        session.BuildWordIds();
        session.SetAnswerEntries(std::move(entries));
        session.ApplyAnswer();
    }
    std::vector<std::u16string> ItemTexts() const {
        std::vector<std::u16string> out;
        for (const CheckedItem& i : session.Items()) out.push_back(i.originalText);
        return out;
    }
    std::vector<int32_t> ItemIndexes() const {
        std::vector<int32_t> out;
        for (const CheckedItem& i : session.Items()) out.push_back(i.tokenIndex);
        return out;
    }
    std::vector<PhraseRecord> Phrases(PhraseCounters* counters = nullptr) {
        std::vector<PhraseRecord> phrases;
        const PhraseCounters c = session.BuildPhraseList(phrases);
        if (counters) *counters = c;
        return phrases;
    }

    CheckSession session;
    bool prepared = false;
};

SentenceResultEntry Spelling(int32_t index, const std::u16string& text, int32_t tokenCount = 1) {
    return MakeSuggestionEntry(kEntrySpelling, index, text, 0, 0, 0, tokenCount);
}

TEST(CheckSession, PhraseMergeJoinsTokensWithTheirOriginalGap) {
    Checked c(u"hello   world again", {Spelling(0, u"Hello world", 2), Spelling(1, u"Again")});
    EXPECT_EQ(c.ItemTexts(), (std::vector<std::u16string>{u"hello   world", u"again"}));
    const CheckedItem& merged = c.session.Items()[0];
    EXPECT_EQ(merged.kind, 2);
    EXPECT_EQ(merged.tokenStart, 0);
    ASSERT_EQ(merged.spelling.size(), 1u);
    EXPECT_EQ(merged.spelling[0].text, u"Hello world");
    EXPECT_EQ(c.session.Items()[1].tokenIndex, 1);  // the merged phrase counts as one token
    EXPECT_EQ(c.session.Items()[1].spelling.size(), 1u);
    EXPECT_EQ(c.session.Tokens().front().length, 13);
}

TEST(CheckSession, PhraseRunningPastTheEndStopsEveryLaterMerge) {
    Checked c(u"a b c d", {MakePhraseEntry(1, 9), MakePhraseEntry(2, 2)});
    EXPECT_EQ(c.ItemTexts(), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
    // A count that exactly fits still merges.
    Checked fits(u"a b c d", {MakePhraseEntry(1, 3)});
    EXPECT_EQ(fits.ItemTexts(), (std::vector<std::u16string>{u"a", u"b c d"}));
}

TEST(CheckSession, MergeEndsForAnyTokenCount) {
    for (int32_t count : {INT32_MIN, -1, 0, 1, 2, 5, INT32_MAX}) {
        Checked c(u"a b c\r\nd", {MakePhraseEntry(0, count), MakePhraseEntry(0, 2), MakePhraseEntry(1, count)});
        EXPECT_FALSE(c.session.Tokens().empty()) << count;
    }
}

TEST(CheckSession, MergedPhraseOverALineBreakGetsNoItem) {
    Checked c(u"a\r\nb c", {MakePhraseEntry(0, 3), Spelling(1, u"C")});
    EXPECT_EQ(c.session.Tokens().front().text, u"a\r\nb");
    EXPECT_EQ(c.ItemTexts(), std::vector<std::u16string>{u"c"});
    EXPECT_EQ(c.ItemIndexes(), std::vector<int32_t>{1});
    EXPECT_EQ(c.session.Items()[0].spelling.size(), 1u);
}

TEST(CheckSession, LineBreaksCountAsTokensButGetNoItem) {
    Checked c(u"one two\r\nthree", {Spelling(3, u"Three")});
    EXPECT_EQ(c.ItemTexts(), (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(c.ItemIndexes(), (std::vector<int32_t>{0, 1, 3}));
    std::vector<int32_t> ids;
    for (const CheckedItem& i : c.session.Items()) ids.push_back(i.phraseId);
    EXPECT_EQ(ids, (std::vector<int32_t>{1024, 1025, 1026}));
    EXPECT_EQ(c.session.Items()[2].spelling.size(), 1u);
}

// A token list as a platform whose white space table lacks U+00A0 or U+000B would have made it: the
// blank and the break are numbered exactly as the send text writes them, so entries land on the word
// the server meant.
TEST(CheckSession, BlankTokensAreNumberedAsTheSendTextWritesThem) {
    TokenList tokens;
    const std::u16string texts[] = {u"a", u"\u00A0", u"b", u"\v", u"c"};
    const int32_t starts[] = {0, 2, 4, 6, 8};
    for (int i = 0; i < 5; ++i) {
        TextWordRecord r;
        r.text = texts[i];
        r.startPosition = starts[i];
        r.length = static_cast<int32_t>(texts[i].size());
        tokens.push_back(r);
    }
    EXPECT_EQ(BuildSendText(tokens), u"a b \\n c");  // server tokens: a=0, b=1, break=2, c=3

    Checked c(tokens, {Spelling(1, u"B"), Spelling(3, u"C")});
    EXPECT_EQ(c.ItemTexts(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(c.ItemIndexes(), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(c.session.Items()[1].spelling.size(), 1u);
    EXPECT_EQ(c.session.Items()[2].spelling.size(), 1u);
    std::vector<std::u16string> wordIdTexts;
    for (const WordIdRecord& w : c.session.WordIds()) wordIdTexts.push_back(w.text);
    EXPECT_EQ(wordIdTexts, (std::vector<std::u16string>{u"a", u"b", u"c"}));

    Checked merged(tokens, {MakePhraseEntry(0, 2), Spelling(2, u"C")});
    EXPECT_EQ(merged.ItemTexts(), (std::vector<std::u16string>{u"a   b", u"c"}));
    EXPECT_EQ(merged.ItemIndexes(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(merged.session.Items()[1].spelling.size(), 1u);
}

TEST(CheckSession, OptionListsAndColours) {
    Checked c(u"teh red fast quick plain",
              {Spelling(0, u"the"), Spelling(0, u"ten"), MakeSuggestionEntry(kEntryGrammar, 1, u"Red", 4),
               MakeSuggestionEntry(kEntryThesaurus, 2, u"rapid"),
               MakeSuggestionEntry(kEntryEnrichment, 3, u"swift", 9, 1, 2),
               MakeSuggestionEntry(kEntryFifth, 4, u"other"), MakeSuggestionEntry(200, 4, u"ignored")});
    const auto& items = c.session.Items();
    ASSERT_EQ(items.size(), 5u);
    ASSERT_EQ(items[0].spelling.size(), 2u);
    EXPECT_EQ(items[0].spelling[0].text, u"the");
    EXPECT_EQ(items[0].spelling[1].text, u"ten");
    EXPECT_EQ(items[0].spellingSeen, 1);
    EXPECT_EQ(items[1].grammar[0].code, 4);
    EXPECT_EQ(items[3].enrichment[0].flag, 1);
    EXPECT_EQ(items[3].lastLanguageType, 2);
    EXPECT_EQ(items[3].languageType, 2);
    EXPECT_EQ(items[3].savedEnrichment.size(), 1u);
    EXPECT_EQ(items[4].fifth.size(), 1u);
    EXPECT_EQ(items[4].savedFifth.size(), 1u);

    PhraseCounters counters;
    const std::vector<PhraseRecord> phrases = c.Phrases(&counters);
    const std::vector<PhraseRecord> expected = {
        {u"teh", 1024, kColourSpelling, 0}, {u"red", 1025, kColourGrammar, 4},
        {u"fast", 1026, kColourEnrich, 8},  {u"quick", 1027, kColourEnrich, 13},
        {u"plain", 1028, kColourNone, 19}};
    EXPECT_EQ(phrases, expected);
    EXPECT_EQ(counters.spelling, 1);
    EXPECT_EQ(counters.grammar, 1);
    EXPECT_EQ(counters.thesaurus, 1);
    EXPECT_EQ(counters.enrichment, 1);
    // Enrichment of type 3 is counted but never reported.
    EXPECT_EQ(PhraseStatisticEvents(counters),
              (std::vector<std::u16string>{u"Grammar:1", u"Spell:1", u"Enrich:1"}));
}

TEST(CheckSession, FeedbackAndTextIdComeFromTheFirstEntryOfTheirType) {
    Checked c(u"word", {MakeTextIdEntry(u"T-1"), MakeTextIdEntry(u"T-2"),
                        MakeFeedbackEntry(300, 200, 0, u"src=\"http://127.0.0.1/f\""),
                        MakeFeedbackEntry(10, 10, 0, u"second")});
    EXPECT_EQ(c.session.GetTextId(), u"T-1");
    int32_t w = 0, h = 0, third = -1;
    std::u16string text;
    ASSERT_TRUE(c.session.GetServerFeedback(w, h, third, text));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(text, u"http://127.0.0.1/f");

    Checked bad(u"word", {MakeFeedbackEntry(0, 200, 0, u"x"), MakeFeedbackEntry(10, 10, 0, u"later")});
    EXPECT_FALSE(bad.session.GetServerFeedback(w, h, third, text));
    EXPECT_EQ(bad.session.GetTextId(), u"");
}

TEST(CheckSession, PhraseQuestions) {
    Checked c(u"teh  cat", {Spelling(0, u"the"), MakeSuggestionEntry(kEntryGrammar, 0, u"The", 17, 0, 3),
                            MakeSuggestionEntry(kEntryThesaurus, 1, u"feline", 200),
                            MakeSuggestionEntry(kEntryEnrichment, 1, u"black cat")});
    // Context menu: grammar, spelling, thesaurus, enrichment.
    const ContextMenuData menu = c.session.GetContextMenuData(1024);
    EXPECT_EQ(menu.originalWord, u"teh");
    EXPECT_EQ(menu.options[kMenuGrammar], std::vector<std::u16string>{u"The"});
    EXPECT_EQ(menu.options[kMenuSpelling], std::vector<std::u16string>{u"the"});
    EXPECT_TRUE(menu.options[kMenuThesaurus].empty());
    EXPECT_EQ(menu.statisticEvent, u"Dword");
    const ContextMenuData cat = c.session.GetContextMenuData(1025);
    EXPECT_EQ(cat.options[kMenuThesaurus], std::vector<std::u16string>{u"feline"});
    EXPECT_EQ(cat.options[kMenuEnrichment], std::vector<std::u16string>{u"black cat"});
    const ContextMenuData unknown = c.session.GetContextMenuData(4000);
    EXPECT_EQ(unknown.originalWord, u"");
    for (const auto& list : unknown.options) EXPECT_TRUE(list.empty());
    EXPECT_EQ(unknown.statisticEvent, u"");

    EXPECT_EQ(c.session.GetSuggestionCode(1024, u"The"), 17);
    EXPECT_EQ(c.session.GetSuggestionCode(1025, u"feline"), 200);
    EXPECT_EQ(c.session.GetSuggestionCode(1024, u"the "), -1);
    EXPECT_EQ(c.session.GetSuggestionCode(1024, u"feline"), -1);  // another token's suggestion
    EXPECT_EQ(c.session.GetSuggestionCode(999, u"The"), -1);

    EXPECT_EQ(c.session.GetPhraseLanguageType(1024), 0);  // from the first entry of token 0
    c.session.SetPhraseLanguageType(1024);
    EXPECT_EQ(c.session.GetPhraseLanguageType(1024), 5);
    EXPECT_EQ(c.session.GetPhraseLanguageType(7), 0);

    std::u16string word;
    int32_t phraseId = -3;
    ASSERT_TRUE(c.session.GetWordInfo(5, word, phraseId));
    EXPECT_EQ(word, u"cat");
    EXPECT_EQ(phraseId, 1025);
    word = u"kept";
    EXPECT_FALSE(c.session.GetWordInfo(4, word, phraseId));
    EXPECT_EQ(word, u"kept");
    EXPECT_EQ(phraseId, 1025);
}

TEST(CheckSession, EntriesThatReferToNoTokenAreIgnored) {
    Checked c(u"a b", {Spelling(-1, u"x"), Spelling(2, u"y"), Spelling(INT32_MAX, u"z")});
    ASSERT_EQ(c.session.Items().size(), 2u);
    for (const CheckedItem& i : c.session.Items()) EXPECT_TRUE(i.spelling.empty());
    EXPECT_EQ(c.Phrases()[0].colour, kColourNone);
}

TEST(CheckSession, PreparingARequestTokenizesNumbersAndKeepsWordIdsOfARecheck) {
    CheckSession session;
    std::u16string sendText = u"unchanged";
    EXPECT_FALSE(session.PrepareCheckRequest(u"   \t ", true, sendText));
    EXPECT_EQ(sendText, u"unchanged");

    ASSERT_TRUE(session.PrepareCheckRequest(u"a\r\nb  c", true, sendText));
    EXPECT_EQ(sendText, u"a \\n b c");
    const std::vector<WordIdRecord> ids = {{u"a", 1, 0}, {u"b", 2, 3}, {u"c", 3, 6}};
    EXPECT_EQ(session.WordIds(), ids);

    ASSERT_TRUE(session.PrepareCheckRequest(u"x y", false, sendText));
    EXPECT_EQ(session.WordIds(), ids);  // a recheck keeps the ids of the text

    TokenList clientWords;
    TokenizeText(u"w1 w2", clientWords);
    session.SetClientWords(clientWords);
    ASSERT_TRUE(session.PrepareCheckRequest(u"x y z", true, sendText));
    EXPECT_EQ(session.WordIds(), (std::vector<WordIdRecord>{{u"w1", 1, 0}, {u"w2", 2, 3}}));
    ASSERT_TRUE(session.PrepareCheckRequest(u"x y z", true, sendText));
    EXPECT_EQ(session.WordIds().size(), 3u);  // the client words were used once
}

TEST(CheckSession, ResetEmptiesTheAnswer) {
    Checked c(u"a b", {Spelling(0, u"x")});
    c.session.Reset(false);
    EXPECT_TRUE(c.session.Items().empty());
    EXPECT_TRUE(c.session.Tokens().empty());
    EXPECT_TRUE(c.session.AnswerEntries().empty());
    EXPECT_EQ(c.session.WordIds().size(), 2u);
    c.session.Reset(true);
    EXPECT_TRUE(c.session.WordIds().empty());
    EXPECT_EQ(c.session.GetSuggestionCode(1024, u"x"), -1);
}

}  // namespace
}  // namespace pl
