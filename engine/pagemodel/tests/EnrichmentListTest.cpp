#include <gtest/gtest.h>

#include "engine/pagemodel/EnrichmentList.h"
#include "engine/pagemodel/tests/TestSupport.h"

namespace pl {
namespace {

const char16_t kPhrasePage[] = u"<div id=\"plArea\">a <span id=\"pl1024\"><span id=\"wid2\">house</span></span></div>";

std::u16string ListHtml(MemoryDocument& document) {
    auto list = document.FindById(u"pl1024enrich");
    return list ? SerializeHtml(*list, false) : u"(none)";
}

std::u16string Span(int index, const char16_t* text) {
    return u"<span id=\"pl1024enrich" + std::u16string(1, static_cast<char16_t>(u'0' + index)) +
           u"\" class=\"purpleClass\">" + text + u"</span>";
}

TEST(EnrichmentList, WordsAreJoinedWithCommasAndAndAndRenumberedOnDelete) {
    MemoryDocument document(kPhrasePage);
    ASSERT_TRUE(AddEnrichmentWord(document, u"pl1024", u"A"));
    // The list stands directly before the phrase element.
    auto area = document.FindById(u"plArea");
    ASSERT_EQ(3u, area->ChildCount());
    EXPECT_EQ(document.FindById(u"pl1024enrich"), area->Children()[1]);
    EXPECT_EQ(document.FindById(u"pl1024"), area->Children()[2]);
    EXPECT_EQ(Span(1, u"A") + u"&nbsp;", ListHtml(document));
    ASSERT_TRUE(AddEnrichmentWord(document, u"pl1024", u"B"));
    EXPECT_EQ(Span(1, u"A") + u" and " + Span(2, u"B") + u"&nbsp;", ListHtml(document));
    ASSERT_TRUE(AddEnrichmentWord(document, u"pl1024", u"C"));
    EXPECT_EQ(Span(1, u"A") + u", " + Span(2, u"B") + u" and " + Span(3, u"C") + u"&nbsp;", ListHtml(document));

    ASSERT_TRUE(DeleteEnrichmentWord(document, u"pl1024enrich2"));
    EXPECT_EQ(Span(1, u"A") + u" and " + Span(2, u"C") + u"&nbsp;", ListHtml(document));
    EXPECT_EQ(nullptr, document.FindById(u"Dummy"));
    EXPECT_EQ(u"C", GetEnrichWordByIndex(document, 1024, 2));
    EXPECT_EQ(u"", GetEnrichWordByIndex(document, 1024, 3));

    ASSERT_TRUE(DeleteEnrichmentWord(document, u"pl1024enrich1"));
    ASSERT_TRUE(DeleteEnrichmentWord(document, u"pl1024enrich1"));
    EXPECT_EQ(u"", ListHtml(document));  // an emptied list gets no trailing space
}

TEST(EnrichmentList, TheMarkupOfAWordIsShownAsText) {
    MemoryDocument document(kPhrasePage);
    ASSERT_TRUE(AddEnrichmentWord(document, u"pl1024", u"<img src=x onerror=\"y()\">&"));
    auto word = document.FindById(u"pl1024enrich1");
    ASSERT_NE(nullptr, word);
    ASSERT_EQ(1u, word->ChildCount());
    EXPECT_TRUE(word->Children()[0]->IsText());
    EXPECT_EQ(u"<img src=x onerror=\"y()\">&", word->InnerText());
    EXPECT_EQ(u"<span id=\"pl1024enrich3\" class=\"purpleClass\" onclick=\"plEnrichRClicked(id)\" "
              u"oncontextmenu=\"plEnrichRClicked(id)\" >x&lt;y&amp;</span>",
              MakeEnrichmentSpan(u"pl1024enrich", 3, u"x<y&"));
}

TEST(EnrichmentList, MissingElementsChangeNothing) {
    MemoryDocument document(kPhrasePage);
    const std::u16string before = SerializeHtml(*document.Body(), false);
    EXPECT_FALSE(AddEnrichmentWord(document, u"pl999", u"A"));
    EXPECT_FALSE(DeleteEnrichmentWord(document, u"pl1024enrich1"));  // no list yet
    ASSERT_TRUE(AddEnrichmentWord(document, u"pl1024", u"A"));
    const std::u16string withList = SerializeHtml(*document.Body(), false);
    EXPECT_FALSE(DeleteEnrichmentWord(document, u"pl1024enrich5"));  // no such word
    EXPECT_FALSE(DeleteEnrichmentWord(document, u"pl1024"));         // not an enrichment word
    EXPECT_EQ(withList, SerializeHtml(*document.Body(), false));
    EXPECT_NE(before, withList);
}

TEST(EnrichmentList, OptionsAlreadyAddedAreNotOfferedAgain) {
    MemoryDocument document(kPhrasePage);
    EXPECT_TRUE(CollectEnrichmentWords(document, u"pl1024").empty());
    AddEnrichmentWord(document, u"pl1024", u"big");
    AddEnrichmentWord(document, u"pl1024", u"old");
    const std::vector<std::u16string> added{u"big", u"old"};
    EXPECT_EQ(added, CollectEnrichmentWords(document, u"pl1024"));
    EXPECT_EQ(added, CollectEnrichmentWords(document, u"pl1024enrich2"));  // a clicked enrichment word

    const std::vector<std::u16string> options{u"old", u"lovely", u"big", u"tall"};
    EXPECT_EQ((std::vector<size_t>{1, 3}), FilterEnrichmentOptions(options, CollectEnrichmentWords(document, u"pl1024")));
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3}), FilterEnrichmentOptions(options, {}));
}

}  // namespace
}  // namespace pl
