#include <gtest/gtest.h>

#include <climits>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/tests/TestSupport.h"

namespace pl {
namespace {

TEST(PageModel, StringIdToNumberReadsTheNumberAfterAnExactPrefix) {
    const struct {
        const char16_t* prefix;
        const char16_t* id;
        int32_t number;
        bool reported;  // when not quiet
    } cases[] = {
        {u"wid", u"wid5", 5, false},
        {u"pl", u"pl1024enrich3", 1024, false},  // leading digits only
        {u"wid", u"wid", 0, false},              // no digits
        {u"pl", u"pl 12", 12, false},            // blanks before the number, as the runtime reads it
        {u"pl", u"pl-3", -3, false},
        {u"pl", u"pl99999999999", INT_MAX, false},
        {u"wid", u"WID5", 0, true},  // the prefix is case-sensitive
        {u"wid", u"wi", 0, true},    // shorter than the prefix
        {u"pl", u"", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.id));
        RecordingReporter quietReporter;
        EXPECT_EQ(c.number, StringIdToNumberHelper(c.prefix, c.id, true, &quietReporter));
        EXPECT_TRUE(quietReporter.reports.empty());

        RecordingReporter reporter;
        EXPECT_EQ(c.number, StringIdToNumberHelper(c.prefix, c.id, false, &reporter));
        if (!c.reported) {
            EXPECT_TRUE(reporter.reports.empty());
            continue;
        }
        std::u16string text = u"StringIdToNumberHelper called with invalid Id value '" + std::u16string(c.id) +
                              u"' (expecting prefix of '" + c.prefix + u"')!";
        ASSERT_EQ(2u, reporter.reports.size());
        EXPECT_FALSE(reporter.reports[0].box);
        EXPECT_EQ(kPageReportError, reporter.reports[0].severity);
        EXPECT_EQ(text, reporter.reports[0].text);
        EXPECT_TRUE(reporter.reports[1].box);
        EXPECT_EQ(text, reporter.reports[1].text);
        EXPECT_EQ(u"Jscript Exception", reporter.reports[1].caption);
    }
}

TEST(PageModel, HtmlEncodeEncodesAmpersandsAgainAndLeavesQuotes) {
    EXPECT_EQ(u"a&amp;lt;b", HtmlEncode(u"a&lt;b"));
    EXPECT_EQ(u"&lt;x&gt;&amp;\"'", HtmlEncode(u"<x>&\"'"));
    EXPECT_EQ(u"&lt;x&gt;&amp;&quot;'", HtmlEncodeAttribute(u"<x>&\"'"));
}

TEST(PageModel, InitializeTextEncodesAndStartsANewWordTable) {
    TextAreaPage page(u"<span id=\"wid1\">old</span> <span id=\"wid2\">text</span>");
    EditorPageModel model(nullptr);
    model.AssignIdToWord(page.area, u"old", 1, 0);
    model.AssignIdToWord(page.area, u"text", 2, 4);
    ASSERT_EQ(2u, model.Words().size());

    EXPECT_EQ(u"a&lt;b\u0020c &amp; !@#SHOW_SAMPLE_TEXT!@#", model.InitializeText(u"a<b\u00A0c & !@#SHOW_SAMPLE_TEXT!@#"));
    EXPECT_TRUE(model.Words().empty());
    EXPECT_EQ(0, model.LastAssignedWordId());
    // The word walk starts again at the beginning of the text.
    PageMarkCall first = model.AssignIdToWord(page.area, u"old", 1, 0);
    EXPECT_EQ(u"old", TextBetween(first.range.start, first.range.end));
}

TEST(PageModel, AssignIdToWordPassesTheEncodedWordAndARangeOverIt) {
    TextAreaPage page(u"0123456789x&lt;y tail");
    RecordingReporter reporter;
    EditorPageModel model(&reporter);
    model.InitializeText(u"0123456789x<y tail");
    PageMarkCall call = model.AssignIdToWord(page.area, u"x<y", 5, 10);
    EXPECT_EQ(u"x&lt;y", call.text);
    EXPECT_EQ(u"wid5", call.elementId);
    EXPECT_EQ(10, call.startPosition);
    EXPECT_TRUE(call.range.complete);
    EXPECT_EQ(u"x<y", TextBetween(call.range.start, call.range.end));
    EXPECT_EQ(u"0123456789", TextBetween(PlainTextCursor(page.area, true), call.range.start));
    ASSERT_EQ(1u, model.Words().size());
    EXPECT_EQ(u"x<y", model.Words()[0].text);  // the table keeps the word as given
    EXPECT_EQ(5, model.LastAssignedWordId());
    EXPECT_TRUE(reporter.reports.empty());
}

TEST(PageModel, RangesAlwaysCoverWholeWordElements) {
    // "do" and "n't" touch: the second word's range starts inside the first word's element and is
    // widened to begin before it, as the browser side does.
    TextAreaPage page(u"<span id=\"wid1\">do</span><span id=\"wid2\">n't</span> <span id=\"wid3\">go</span>");
    EditorPageModel model(nullptr);
    model.AssignIdToWord(page.area, u"do", 1, 0);
    PageMarkCall second = model.AssignIdToWord(page.area, u"n't", 2, 2);
    EXPECT_EQ(u"don't", TextBetween(second.range.start, second.range.end));
    PageMarkCall third = model.AssignIdToWord(page.area, u"g", 3, 6);  // ends inside wid3
    EXPECT_EQ(u"go", TextBetween(third.range.start, third.range.end));
}

TEST(PageModel, AWalkOnlyMovesForward) {
    TextAreaPage page(u"abcdefghijkl");
    EditorPageModel model(nullptr);
    model.CheckTextDone();
    PageMarkCall first = model.HighlightPhrase(page.area, u"fgh", 1024, 1, 5);
    EXPECT_EQ(u"fgh", TextBetween(first.range.start, first.range.end));
    // A start before the walk's position does not move the pointer back: the range begins where the
    // last one ended and spans as many characters as asked for.
    PageMarkCall back = model.HighlightPhrase(page.area, u"cd", 1025, 1, 2);
    EXPECT_EQ(u"ij", TextBetween(back.range.start, back.range.end));
    // UpdateHighlightPhrase always starts from the beginning, passes the text unencoded and leaves the
    // phrase list alone.
    PageMarkCall update = model.UpdateHighlightPhrase(page.area, u"c<d", 1025, 0, 2);
    EXPECT_EQ(u"cde", TextBetween(update.range.start, update.range.end));
    EXPECT_EQ(u"c<d", update.text);
    EXPECT_EQ(0, update.colour);
    EXPECT_EQ(2u, model.Phrases().size());
    // CheckTextDone starts the phrase walk again.
    model.CheckTextDone();
    PageMarkCall again = model.HighlightPhrase(page.area, u"cd", 1025, 1, 2);
    EXPECT_EQ(u"cd", TextBetween(again.range.start, again.range.end));
}

TEST(PageModel, PositionsBeyondTheTextAreReportedAsOutOfSync) {
    TextAreaPage page(u"short");
    RecordingReporter reporter;
    EditorPageModel model(&reporter);
    PageMarkCall call = model.AssignIdToWord(page.area, u"beyond", 1, 3);
    EXPECT_FALSE(call.range.complete);
    EXPECT_EQ(u"rt", TextBetween(call.range.start, call.range.end));  // what was reached
    const std::u16string text =
        u"End of plArea reached while looking for chars between index 3 and 9 - Check html for missing chars";
    ASSERT_EQ(2u, reporter.reports.size());
    EXPECT_TRUE(reporter.reports[0].box);
    EXPECT_EQ(text, reporter.reports[0].text);
    EXPECT_EQ(u"Client<>Jscript out of sync!", reporter.reports[0].caption);
    EXPECT_FALSE(reporter.reports[1].box);
    EXPECT_EQ(kPageReportError, reporter.reports[1].severity);
    EXPECT_EQ(text, reporter.reports[1].text);
}

TEST(PageModel, HighlightPhrasesDoneMakesTheNextPhraseStartANewList) {
    TextAreaPage page(u"one two three");
    EditorPageModel model(nullptr);
    model.CheckTextDone();
    model.HighlightPhrase(page.area, u"one", 1024, 1, 0);
    model.HighlightPhrase(page.area, u"two", 1025, 2, 4);
    ASSERT_EQ(2u, model.Phrases().size());
    EXPECT_EQ(2, model.Phrases()[1].colour);
    model.HighlightPhrasesDone();
    EXPECT_EQ(2u, model.Phrases().size());  // kept until the next answer's first phrase
    model.CheckTextDone();
    model.HighlightPhrase(page.area, u"three", 1024, 3, 8);
    ASSERT_EQ(1u, model.Phrases().size());
    EXPECT_EQ(u"three", model.Phrases()[0].text);
}

TEST(PageModel, GetWordPosAnswersMinusOneOutsideTheTable) {
    TextAreaPage page(u"<span id=\"wid1\">a</span> <span id=\"wid2\">b</span> <span id=\"wid3\">c</span>");
    EditorPageModel model(nullptr);
    for (int32_t id = 1; id <= 3; ++id) model.AssignIdToWord(page.area, u"", id, 0);
    std::u16string text = u"a b c";
    model.CachePositions(page.area, &text);
    EXPECT_EQ(-1, model.GetWordPos(0));
    EXPECT_EQ(0, model.GetWordPos(1));
    EXPECT_EQ(4, model.GetWordPos(3));
    EXPECT_EQ(-1, model.GetWordPos(4));
    EXPECT_EQ(-1, model.GetWordPos(0xFFFFFFFFu));
}

TEST(PageModel, CachePositionsRereadsOnlyAChangedText) {
    TextAreaPage page(u"<span id=\"pl1024\"><span id=\"wid1\">a</span></span>");
    EditorPageModel model(nullptr);
    model.AssignIdToWord(page.area, u"a", 1, 0);
    // The page gave no text and none was cached: nothing is read.
    model.CachePositions(page.area, nullptr);
    EXPECT_EQ(1u, model.Words().size());
    EXPECT_TRUE(model.Phrases().empty());

    std::u16string text = u"a";
    model.CachePositions(page.area, &text);
    ASSERT_EQ(1u, model.Phrases().size());
    page.document.SetInnerHtml(page.area, u"x <span id=\"pl1024\"><span id=\"wid1\">a</span></span>");
    model.CachePositions(page.area, &text);  // same text as before: the tables stay
    EXPECT_EQ(0, model.Phrases()[0].startPosition);
    std::u16string changed = u"x a";
    model.CachePositions(page.area, &changed);
    EXPECT_EQ(2, model.Phrases()[0].startPosition);
    EXPECT_EQ(2, model.GetWordPos(1));
    EXPECT_EQ(-1, model.Phrases()[0].colour);
}

TEST(PageModel, FindPhraseReportsAMissingPhraseByAllowMissing) {
    TextAreaPage page(u"<span id=\"pl1024\">x</span>");
    RecordingReporter reporter;
    EditorPageModel model(&reporter);
    std::u16string text = u"x";
    model.CachePositions(page.area, &text);

    PhraseLookup found = model.FindPhrase(1024, false);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(u"x", found.text);
    EXPECT_EQ(0, found.position);
    EXPECT_TRUE(reporter.reports.empty());

    const std::u16string message = u"GetPhrasePos(77)' failed (returned -1).";
    PhraseLookup missing = model.FindPhrase(77, true);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(-1, missing.position);
    ASSERT_EQ(1u, reporter.reports.size());
    EXPECT_EQ(kPageReportWarning, reporter.reports[0].severity);
    EXPECT_EQ(message, reporter.reports[0].text);

    reporter.reports.clear();
    model.FindPhrase(77, false);
    ASSERT_EQ(2u, reporter.reports.size());
    EXPECT_EQ(kPageReportError, reporter.reports[0].severity);
    EXPECT_TRUE(reporter.reports[1].box);
    EXPECT_EQ(u"Jscript Exception", reporter.reports[1].caption);
    EXPECT_EQ(message, reporter.reports[1].text);
}

TEST(PageModel, ANewTrailingMarginMovesWhatFollowsThePhrase) {
    // "cat." is a phrase with the word "cat" and the trailing margin "."; "sat" follows.
    TextAreaPage page(
        u"<span id=\"pl1024\"><span id=\"wid1\">cat</span>.</span> <span id=\"pl1025\"><span id=\"wid2\">sat</span></span>");
    EditorPageModel model(nullptr);
    model.AssignIdToWord(page.area, u"", 1, 0);
    model.AssignIdToWord(page.area, u"", 2, 0);
    std::u16string text = u"cat. sat";
    model.CachePositions(page.area, &text);
    ASSERT_EQ(5, model.GetWordPos(2));

    model.SetPhraseMarginText(1024, true, u"((((");  // a leading margin moves nothing
    EXPECT_EQ(5, model.GetWordPos(2));
    model.SetPhraseMarginText(1024, false, u"...");  // "." becomes "...": two characters more
    EXPECT_EQ(0, model.GetWordPos(1));
    EXPECT_EQ(7, model.GetWordPos(2));
    EXPECT_EQ(7, model.FindPhrase(1025, false).position);
    EXPECT_EQ(0, model.FindPhrase(1024, false).position);
}

TEST(PageModel, ElementTextKnowsWhetherItStartsAtTheTextArea) {
    TextAreaPage page(u"<p>one</p><span id=\"s\"><p>two</p><span class=\"tabs\">  </span>x</span>");
    EXPECT_EQ(u"one\r\ntwo\tx", GetElementText(page.area));
    EXPECT_EQ(u"\r\ntwo\tx", GetElementText(page.document.FindById(u"s")));
    EXPECT_EQ(u"", GetElementText(nullptr));
}

// A text area whose document cannot hand out its second child, as a failed call into the browser's
// document does.
class AreaWithAChildMissing : public PageNode {
public:
    bool IsText() const override { return false; }
    std::u16string Text() const override { return {}; }
    std::u16string TagName() const override { return u"div"; }
    bool GetAttribute(const std::u16string&, std::u16string*) const override { return false; }
    std::u16string InnerText() const override { return {}; }
    size_t ChildCount() const override { return 3; }
    PageNodePtr ChildAt(size_t index) const override { return index == 1 ? nullptr : children_[index / 2]; }

private:
    std::shared_ptr<MemoryNode> children_[2] = {MemoryNode::MakeText(u"ab"), MemoryNode::MakeText(u"cd")};
};

TEST(PageModel, TheTextEndsAtAChildTheDocumentCannotGive) {
    auto area = std::make_shared<AreaWithAChildMissing>();
    EXPECT_EQ(u"ab", ReadPlainText(area, true));
    RecordingReporter reporter;
    EditorPageModel model(&reporter);
    PageMarkCall call = model.AssignIdToWord(area, u"cd", 1, 2);
    EXPECT_FALSE(call.range.complete);
    EXPECT_EQ(2u, reporter.reports.size());  // out of sync, shown and logged
}

TEST(PageModel, OnlyTheFirstPlainPhraseChangeEnablesUndo) {
    EditorPageModel model(nullptr);
    EXPECT_TRUE(model.AddPlainPhraseClick());
    EXPECT_FALSE(model.AddPlainPhraseClick());
    EXPECT_FALSE(model.AddPlainPhraseClick());
}

}  // namespace
}  // namespace pl
