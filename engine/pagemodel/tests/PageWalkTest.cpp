// The word and phrase walks while the page changes its markup between two selections, as it does when it
// wraps each word and phrase it is handed: every selection must be the one a walk from the text area's
// start finds, and the work of a whole check must grow with the text, not with its square.

#include <gtest/gtest.h>

#include <string>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/testdom/PageStandIn.h"
#include "engine/pagemodel/tests/TestSupport.h"

namespace pl {
namespace {

void ExpectSameRange(const PageTextRange& expected, const PageTextRange& actual, const std::string& what) {
    EXPECT_EQ(0, expected.start.Compare(actual.start)) << what << ": start";
    EXPECT_EQ(0, expected.end.Compare(actual.end)) << what << ": end";
    EXPECT_EQ(expected.complete, actual.complete) << what;
}

struct CheckResult {
    MemoryDomCallCounts calls;  // what the page model asked of the document
    size_t mismatches = 0;
};

// A whole check over the page built from its text: words, then phrases, each wrapped by the stand-in
// page once the model has selected it; then the caches are read back.
CheckResult RunCheck(const SampleCheck& check, bool compareWithWalkFromStart) {
    TextAreaPage page(TextAreaHtml(check.text));
    RecordingReporter reporter;
    EditorPageModel model(&reporter);
    CheckResult result;
    auto measured = [&](auto work) {
        const MemoryDomCallCounts before = MemoryDomCalls();
        auto answer = work();
        result.calls.visits += MemoryDomCalls().visits - before.visits;
        result.calls.calls += MemoryDomCalls().calls - before.calls;
        return answer;
    };
    auto compare = [&](WalkFromStart& reference, const PageMarkCall& call, int32_t start, int32_t length) {
        if (!compareWithWalkFromStart) return;
        const PageTextRange expected = reference.Select(page.area, start, start + length);
        ExpectSameRange(expected, call.range, Narrow(call.elementId));
        if (expected.start.Compare(call.range.start) != 0 || expected.end.Compare(call.range.end) != 0) ++result.mismatches;
    };

    model.InitializeText(check.text);
    WalkFromStart words;
    for (const SampleWord& word : check.words) {
        const PageMarkCall call = measured([&] { return model.AssignIdToWord(page.area, word.text, word.id, word.start); });
        compare(words, call, word.start, static_cast<int32_t>(word.text.size()));
        EXPECT_EQ(word.text, TextBetween(call.range.start, call.range.end));
        WrapInSpan(call.range.start, call.range.end, call.elementId);
    }
    model.CheckTextDone();
    WalkFromStart phrases;
    for (const SamplePhrase& phrase : check.phrases) {
        const PageMarkCall call =
            measured([&] { return model.HighlightPhrase(page.area, phrase.text, phrase.id, phrase.colour, phrase.start); });
        compare(phrases, call, phrase.start, static_cast<int32_t>(phrase.text.size()));
        EXPECT_EQ(phrase.text, TextBetween(call.range.start, call.range.end));
        WrapInSpan(call.range.start, call.range.end, call.elementId);
    }
    model.HighlightPhrasesDone();
    EXPECT_TRUE(reporter.reports.empty());

    // The page keeps its text, and reading it back finds every word and phrase where the engine put it.
    EXPECT_EQ(check.text, ReadPlainText(page.area, true));
    measured([&] { model.CachePositions(page.area, &check.text); return 0; });
    EXPECT_EQ(check.words.size(), model.Words().size());
    for (const SampleWord& word : check.words) EXPECT_EQ(word.start, model.GetWordPos(static_cast<uint32_t>(word.id)));
    for (const SamplePhrase& phrase : check.phrases) {
        EXPECT_EQ(phrase.start, model.FindPhrase(static_cast<uint32_t>(phrase.id), false).position);
    }
    return result;
}

TEST(PageWalk, FindsWhatAWalkFromTheStartFindsWhileThePageWrapsWords) {
    const SampleCheck check = MakeSampleCheck(1200);
    ASSERT_GT(check.words.size(), 150u);
    ASSERT_GT(check.phrases.size(), 75u);
    EXPECT_EQ(0u, RunCheck(check, true).mismatches);
}

// Odd calls over a page that the stand-in changes after each one: words that touch (the second range
// starts inside the first word's element), a start before the walk's position, an empty word, a word
// beyond the text, and a page that builds its text area anew (the node the walk kept is gone, so it
// finds its place from the start).
TEST(PageWalk, OddSelectionsAgreeWithAWalkFromTheStart) {
    const std::u16string text = u"don't go\r\nnow\tor never";
    const struct {
        const char16_t* word;
        int32_t start;
        bool rebuildFirst;
    } calls[] = {{u"do", 0, false},    {u"n't", 2, false}, {u"go", 6, false},    {u"on", 4, false},
                 {u"", 11, false},     {u"now", 10, true}, {u"or", 14, false},   {u"never", 17, true},
                 {u"more", 22, false}, {u"x", 30, false}};
    TextAreaPage page(TextAreaHtml(text));
    EditorPageModel model(nullptr);
    WalkFromStart reference;
    int32_t id = 0;
    for (const auto& c : calls) {
        if (c.rebuildFirst) page.document.SetInnerHtml(page.area, SerializeHtml(*page.area, false));
        const std::u16string word = c.word;
        const PageMarkCall call = model.AssignIdToWord(page.area, word, ++id, c.start);
        const PageTextRange expected = reference.Select(page.area, c.start, c.start + static_cast<int32_t>(word.size()));
        ExpectSameRange(expected, call.range, Narrow(word) + " at " + std::to_string(c.start));
        WrapInSpan(call.range.start, call.range.end, call.elementId);
    }
    EXPECT_EQ(text, ReadPlainText(page.area, true));
}

// Counted in calls into the in-memory document, not in time: a text of ten times the words may cost
// about ten times as much. A walk that finds its place from the text area's start for every word costs
// about a hundred times as much.
TEST(PageWalk, AWholeCheckGrowsLinearlyWithTheText) {
    const SampleCheck small = MakeSampleCheck(600);
    const SampleCheck large = MakeSampleCheck(6000);
    ASSERT_GE(large.words.size(), 9 * small.words.size());
    const CheckResult a = RunCheck(small, false);
    const CheckResult b = RunCheck(large, false);
    const double words = static_cast<double>(large.words.size()) / static_cast<double>(small.words.size());
    EXPECT_LE(static_cast<double>(b.calls.visits), 1.2 * words * static_cast<double>(a.calls.visits))
        << a.calls.visits << " node visits for " << small.words.size() << " words, " << b.calls.visits << " for "
        << large.words.size();
    EXPECT_LE(static_cast<double>(b.calls.calls), 1.2 * words * static_cast<double>(a.calls.calls))
        << a.calls.calls << " calls for " << small.words.size() << " words, " << b.calls.calls << " for "
        << large.words.size();
    // And a small bound per character of text, whatever the length.
    EXPECT_LE(b.calls.visits, 12 * large.text.size()) << b.calls.visits << " node visits";
}

}  // namespace
}  // namespace pl
