// The addresses of the add-word request and of the accepted-corrections report, byte for byte.
#include "engine/core/SideRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/TextCodec.h"
#include "engine/core/answers/ServerAnswerWriter.h"

namespace pl {
namespace {

std::string N(const std::u16string& text) { return Utf16ToUtf8(text); }

TEST(SideRequests, QueryValuesAreUtf8PercentEncodedAndLoneSurrogatesAreReplaced) {
    const struct {
        std::u16string text;
        const char* encoded;
    } cases[] = {
        {u"word", "word"},
        {u"A-z.0_9~", "A-z.0_9~"},
        {u"rock & roll", "rock%20%26%20roll"},
        {u"a=b?c/d+e%", "a%3Db%3Fc%2Fd%2Be%25"},
        {u"caf\u00e9", "caf%C3%A9"},
        {u"\u20ac", "%E2%82%AC"},
        {u"\U0001F600", "%F0%9F%98%80"},
        {std::u16string(1, u'\xD83D') + u"x", "%EF%BF%BDx"},
        {u"s0:1;e2:-1,3", "s0%3A1%3Be2%3A-1%2C3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.encoded, N(PercentEncode(c.text))) << N(c.text);
}

TEST(SideRequests, TheWebServerIsTheReportAddressWithoutItsPage) {
    EXPECT_EQ("http://www.penlark.com",
              N(WebServerOfReportUrl(u"http://www.penlark.com/client_v2/client/acceptedcorrections.php")));
    EXPECT_EQ("http://127.0.0.1:8088", N(WebServerOfReportUrl(u"http://127.0.0.1:8088/client_v2/client/acceptedcorrections.php")));
    EXPECT_EQ("http://127.0.0.1:9", N(WebServerOfReportUrl(u"http://127.0.0.1:9/report?x=1")));
    EXPECT_EQ("https://host", N(WebServerOfReportUrl(u"https://host")));
}

TEST(SideRequests, AddWordAddressCarriesUserWordAndProfile) {
    EXPECT_EQ("http://127.0.0.1:8088/client_v2/client/addtospellcheck.php?userid=U%207&word=rock%20%26%20roll"
              "&profile_str=Creative-writing&profile_int=998",
              N(BuildAddWordUrl(u"http://127.0.0.1:8088", u"U 7", u"rock & roll", u"Creative-writing", 998)));
    EXPECT_EQ("http://h/client_v2/client/addtospellcheck.php?userid=&word=x&profile_str=&profile_int=-1",
              N(BuildAddWordUrl(u"http://h", u"", u"x", u"", -1)));
}

// The inserted words of each phrase, as the page would answer.
class Words : public EnrichWordsSource {
public:
    std::map<int32_t, std::vector<std::u16string>> inserted;
    int asked = 0;
    std::u16string EnrichWord(int32_t phraseId, int32_t index) override {
        ++asked;
        const auto& words = inserted[phraseId];
        return index >= 1 && static_cast<size_t>(index) <= words.size() ? words[index - 1] : std::u16string();
    }
};

CheckedItem Item(int32_t tokenIndex, int32_t phraseId, const std::u16string& text) {
    CheckedItem item;
    item.tokenIndex = tokenIndex;
    item.phraseId = phraseId;
    item.originalText = item.currentText = text;
    return item;
}

OptionList Options(std::initializer_list<const char16_t*> texts) {
    OptionList list;
    for (const char16_t* text : texts) list.push_back(CheckedOption{text, {}, {}, 0, 0});
    return list;
}

TEST(SideRequests, CorrectionsListOverTheItems) {
    CheckedItem unchanged = Item(0, 1024, u"Teh");
    unchanged.spelling = Options({u"The", u"Ten"});
    CheckedItem chosen = Item(1, 1025, u"cat");
    chosen.spelling = Options({u"cut", u"cart"});
    chosen.currentText = u"cart";
    CheckedItem typed = Item(2, 1026, u"a");
    typed.grammar = Options({u"an"});
    typed.currentText = u"one";  // the user typed a text that is no suggestion
    CheckedItem plain = Item(3, 1027, u"ate");  // no suggestions: no part
    CheckedItem enriched = Item(4, 1028, u"house");
    enriched.enrichment = Options({u"big", u"old"});
    CheckedItem both = Item(5, 1029, u"went");
    both.thesaurus = Options({u"left"});
    both.enrichment = Options({u"quickly", u"then"});
    CheckedItem grammarOverThesaurus = Item(6, 1030, u"is");
    grammarOverThesaurus.grammar = Options({u"are"});
    grammarOverThesaurus.thesaurus = Options({u"exists"});
    grammarOverThesaurus.currentText = u"are";

    Words words;
    words.inserted[1028] = {u"big", u"tiny"};  // the second is not among the suggestions
    words.inserted[1029] = {u"then"};
    EXPECT_EQ("s0:-1;s1:1;g2:-1;e4:0,-1;t5:-1;e5:1;g6:0",
              N(BuildCorrectionsList({unchanged, chosen, typed, plain, enriched, both, grammarOverThesaurus}, &words)));

    // Without inserted words an enrichment item still reports its first, empty one.
    EXPECT_EQ("e4:-1", N(BuildCorrectionsList({enriched}, nullptr)));
    EXPECT_EQ("", N(BuildCorrectionsList({plain}, &words)));
}

TEST(SideRequests, AnEnrichmentRunEndsEvenWhenThePageAnswersEveryIndex) {
    class Endless : public EnrichWordsSource {
    public:
        int asked = 0;
        std::u16string EnrichWord(int32_t, int32_t) override {
            ++asked;
            return u"again";
        }
    } endless;
    CheckedItem item = Item(0, 1024, u"x");
    item.enrichment = Options({u"again"});
    const std::u16string list = BuildCorrectionsList({item}, &endless);
    EXPECT_EQ(kMaxReportedEnrichWords, endless.asked);
    EXPECT_EQ(static_cast<size_t>(kMaxReportedEnrichWords - 1), std::count(list.begin(), list.end(), u','));
}

TEST(SideRequests, TheReportAddressAndTheItemsCurrentTextFromTheSession) {
    CheckSession session;
    std::u16string sendText;
    ASSERT_TRUE(session.PrepareCheckRequest(u"Teh cat", true, sendText));
    session.SetAnswerEntries({MakeSuggestionEntry(kEntrySpelling, 0, u"The"), MakeSuggestionEntry(kEntrySpelling, 0, u"Tea"),
                              MakeTextIdEntry(u"id 42")});
    session.ApplyAnswer();
    session.SetItemCurrentText(1024, u"Tea");
    session.SetItemCurrentText(5000, u"nothing");  // no such phrase
    const std::u16string list = BuildCorrectionsList(session.Items(), nullptr);
    EXPECT_EQ("s0:1", N(list));
    EXPECT_EQ("http://127.0.0.1/r?action=save&textid=id%2042&corrections=s0%3A1",
              N(BuildCorrectionsReportUrl(u"http://127.0.0.1/r", session.GetTextId(), list)));
}

}  // namespace
}  // namespace pl
