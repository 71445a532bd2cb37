// The plain-text rules and positions of the text area, checked against the fixture table that the
// page's own tests read too, so that the engine and the page can never disagree about a position.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/testdom/Json.h"
#include "engine/pagemodel/testdom/PageStandIn.h"
#include "engine/pagemodel/tests/TestSupport.h"

namespace pl {
namespace {

std::string FixturePath() {
    std::string path = PL_PAGE_MODEL_FIXTURE;
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // the Linux file system as Wine shows it
#endif
    return path;
}

const JsonValue& Fixtures() {
    static JsonValue fixtures = [] {
        std::ifstream in(FixturePath(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        JsonValue value;
        std::string error;
        if (!in || !ParseJson(bytes.str(), value, &error)) {
            ADD_FAILURE() << "cannot read " << FixturePath() << ": " << error;
        }
        return value;
    }();
    return fixtures;
}

struct WordRow {
    int32_t id;
    std::u16string text;
    int32_t position;
};

std::vector<WordRow> Rows(const JsonValue& table, size_t positionColumn) {
    std::vector<WordRow> rows;
    for (const JsonValue& row : table.items) {
        rows.push_back({row.items[0].Int(), row.items[1].string, row.items[positionColumn].Int()});
    }
    return rows;
}

// The first phrase list entry of each id, in the order of first appearance.
std::vector<WordRow> FirstPhraseEntries(const EditorPageModel& model) {
    std::vector<WordRow> first;
    for (const EditorPhraseEntry& entry : model.Phrases()) {
        bool seen = false;
        for (const WordRow& row : first) seen = seen || row.id == entry.phraseId;
        if (!seen) first.push_back({entry.phraseId, entry.text, entry.startPosition});
    }
    return first;
}

void ExpectRows(const std::vector<WordRow>& expected, const std::vector<WordRow>& actual, const char* what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].id, actual[i].id) << what << " row " << i;
        EXPECT_EQ(expected[i].text, actual[i].text) << what << " row " << i;
        EXPECT_EQ(expected[i].position, actual[i].position) << what << " row " << i;
    }
}

std::vector<WordRow> WordTable(const EditorPageModel& model) {
    std::vector<WordRow> rows;
    for (const EditorWordEntry& entry : model.Words()) rows.push_back({entry.wordId, entry.text, entry.startPosition});
    return rows;
}

TEST(PageModelFixture, FixtureTableIsReadable) {
    EXPECT_FALSE(Fixtures()["reading"].items.empty());
    EXPECT_FALSE(Fixtures()["building"].items.empty());
}

TEST(PageModelFixture, ReadingCasesGiveTheirTextWordsAndPhrases) {
    for (const JsonValue& c : Fixtures()["reading"].items) {
        SCOPED_TRACE(Narrow(c["name"].string));
        TextAreaPage page(c["html"].string);
        EXPECT_EQ(c["text"].string, ReadPlainText(page.area, true));
        if (!c.Find("words")) continue;

        RecordingReporter reporter;
        EditorPageModel model(&reporter);
        model.InitializeText(c["text"].string);
        std::vector<WordRow> expectedWords = Rows(c["words"], 2);
        for (int32_t id = 1; id <= c["assignedWords"].Int(); ++id) model.AssignIdToWord(page.area, u"", id, 0);
        std::u16string text = c["text"].string;
        model.CachePositions(page.area, &text);
        ExpectRows(expectedWords, WordTable(model), "word table");
        ExpectRows(Rows(c["phrases"], 2), FirstPhraseEntries(model), "phrase list");
        EXPECT_TRUE(reporter.reports.empty());
    }
}

// The engine's calls for a checked text, replayed over the text area the page builds from them: every
// walk finds exactly the word or phrase it was asked for, and reading the page back gives the words and
// phrases where the engine put them.
TEST(PageModelFixture, BuildingCasesAgreeWithTheEngineCalls) {
    for (const JsonValue& c : Fixtures()["building"].items) {
        SCOPED_TRACE(Narrow(c["name"].string));
        const std::u16string text = c["text"].string;
        TextAreaPage page(c["html"].string);
        EXPECT_EQ(text, ReadPlainText(page.area, true));

        RecordingReporter reporter;
        EditorPageModel model(&reporter);
        EXPECT_EQ(HtmlEncode(text), model.InitializeText(text));
        for (const JsonValue& w : c["words"].items) {
            const std::u16string& word = w.items[1].string;
            PageMarkCall call = model.AssignIdToWord(page.area, word, w.items[0].Int(), w.items[2].Int());
            EXPECT_EQ(HtmlEncode(word), call.text);
            EXPECT_EQ(MakeWordElementId(w.items[0].Int()), call.elementId);
            EXPECT_TRUE(call.range.complete);
            EXPECT_EQ(word, TextBetween(call.range.start, call.range.end));
            // The range holds the whole word element: neither end is left inside it.
            EXPECT_EQ(0, WordIdOfElement(*call.range.start.Container()));
            EXPECT_EQ(0, WordIdOfElement(*call.range.end.Container()));
        }
        model.CheckTextDone();
        for (const JsonValue& p : c["phrases"].items) {
            const std::u16string& phrase = p.items[1].string;
            PageMarkCall call = model.HighlightPhrase(page.area, phrase, p.items[0].Int(), p.items[2].Int(), p.items[3].Int());
            EXPECT_EQ(MakePhraseElementId(p.items[0].Int()), call.elementId);
            EXPECT_EQ(p.items[2].Int(), call.colour);
            EXPECT_TRUE(call.range.complete);
            EXPECT_EQ(phrase, TextBetween(call.range.start, call.range.end));
        }
        model.HighlightPhrasesDone();

        model.CachePositions(page.area, &text);
        ExpectRows(Rows(c["words"], 2), WordTable(model), "word table");
        std::vector<WordRow> phrases;
        for (const JsonValue& p : c["phrases"].items) phrases.push_back({p.items[0].Int(), p.items[1].string, p.items[3].Int()});
        ExpectRows(phrases, FirstPhraseEntries(model), "phrase list");
        EXPECT_TRUE(reporter.reports.empty());
    }
}

// The same calls over the text area as the page first builds it from the text, with the stand-in page
// wrapping each word and phrase once the walk has selected it: the walks keep finding their places while
// the markup changes under them, and the page ends as the fixture's html.
TEST(PageModelFixture, BuildingCasesWalkThePageWhileItIsBuilt) {
    for (const JsonValue& c : Fixtures()["building"].items) {
        SCOPED_TRACE(Narrow(c["name"].string));
        const std::u16string text = c["text"].string;
        TextAreaPage page(TextAreaHtml(text));
        RecordingReporter reporter;
        EditorPageModel model(&reporter);
        model.InitializeText(text);
        for (const JsonValue& w : c["words"].items) {
            PageMarkCall call = model.AssignIdToWord(page.area, w.items[1].string, w.items[0].Int(), w.items[2].Int());
            EXPECT_EQ(w.items[1].string, TextBetween(call.range.start, call.range.end));
            WrapInSpan(call.range.start, call.range.end, call.elementId);
        }
        model.CheckTextDone();
        for (const JsonValue& p : c["phrases"].items) {
            PageMarkCall call = model.HighlightPhrase(page.area, p.items[1].string, p.items[0].Int(), p.items[2].Int(), p.items[3].Int());
            EXPECT_EQ(p.items[1].string, TextBetween(call.range.start, call.range.end));
            WrapInSpan(call.range.start, call.range.end, call.elementId);
        }
        EXPECT_TRUE(reporter.reports.empty());
        TextAreaPage expected(c["html"].string);
        EXPECT_EQ(Narrow(SerializeHtml(*expected.area, false)), Narrow(SerializeHtml(*page.area, false)));
    }
}

}  // namespace
}  // namespace pl
