// The undo model over the stand-in editor page: what a phrase change writes into the words, gaps and
// margins of a phrase, what undo and redo give back, and the word lookups behind them.
#include "engine/undo/UndoModel.h"

#include <gtest/gtest.h>

#include "common/core/LogRecord.h"
#include "engine/undo/testpage/StandInEditor.h"

namespace pl {
namespace {

std::string N(const std::u16string& text) { return Utf16ToUtf8(text); }

// "a b c" is one phrase of three words (colour 1), "d" a phrase of one word.
const char16_t kThreeWordPage[] =
    u"<span id=\"pl1024\"><span id=\"wid1\">a</span> <span id=\"wid2\">b</span> <span id=\"wid3\">c</span></span> "
    u"<span id=\"pl1025\"><span id=\"wid4\">d</span></span>";
const std::vector<SampleWord> kThreeWords = {{1, u"a", 0}, {2, u"b", 2}, {3, u"c", 4}, {4, u"d", 6}};
const std::vector<SamplePhrase> kThreeWordPhrases = {{1024, u"a b c", 1, 0}, {1025, u"d", 2, 6}};

class UndoModelTest : public ::testing::Test {
protected:
    UndoModelTest() : e(kThreeWordPage, kThreeWords, kThreeWordPhrases) {}

    std::string Text() { return N(e.page.GetPlainText()); }
    std::string Word(int id) { return N(e.page.GetWordText(u"wid" + DecimalText(id)).value_or(u"(none)")); }
    std::string Gap(int after, int before) {
        std::u16string text;
        e.page.GetInterWordsText(after ? u"wid" + DecimalText(after) : u"", before ? u"wid" + DecimalText(before) : u"", text);
        return N(text);
    }
    bool Change(int32_t phraseId, const std::u16string& text) { return e.model.OnUpdatePhraseText(&e.editor, text, phraseId); }

    CheckedEditor e;
};

TEST_F(UndoModelTest, ThreeWordsBecomeTwoAndOneUndoRestoresThemAll) {
    ASSERT_TRUE(Change(1024, u"x y"));
    EXPECT_EQ("x", Word(1));
    EXPECT_EQ(" y", Gap(1, 2));
    EXPECT_EQ("", Word(2));
    EXPECT_EQ("", Gap(2, 3));
    EXPECT_EQ("", Word(3));
    EXPECT_EQ("x y d", Text());
    EXPECT_EQ((ClearedWordIds{2, 3}), e.model.Cleared());
    EXPECT_TRUE(e.editor.undoEnabled);
    EXPECT_EQ(1u, e.host.kept.size());

    e.model.Undo(&e.editor);
    EXPECT_EQ("a b c d", Text());
    EXPECT_EQ("a", Word(1));
    EXPECT_EQ("b", Word(2));
    EXPECT_EQ("c", Word(3));
    EXPECT_TRUE(e.model.Cleared().empty());
    EXPECT_FALSE(e.editor.undoEnabled);
    EXPECT_TRUE(e.editor.redoEnabled);
    EXPECT_EQ(std::vector<std::u16string>{u"Undo"}, e.host.statistics);

    e.model.Redo(&e.editor);
    EXPECT_EQ("x y d", Text());
    EXPECT_EQ((ClearedWordIds{2, 3}), e.model.Cleared());
    EXPECT_TRUE(e.editor.undoEnabled);
    EXPECT_FALSE(e.editor.redoEnabled);
}

TEST_F(UndoModelTest, OneWordTakesTheFirstNewWordAndTheTrailingMarginTheRest) {
    ASSERT_TRUE(Change(1025, u"e f"));
    EXPECT_EQ("e", Word(4));
    EXPECT_EQ("a b c e f", Text());
    EXPECT_EQ(u"<span id=\"wid4\">e</span> f", SerializeHtml(*e.page.InArea(u"pl1025"), false));
    e.model.Undo(&e.editor);
    EXPECT_EQ(u"<span id=\"wid4\">d</span>", SerializeHtml(*e.page.InArea(u"pl1025"), false));
}

TEST(UndoModelPage, APhraseWithoutWordElementsTakesTheWholeTextAsItsLeadingMargin) {
    CheckedEditor e(u"<span id=\"pl1024\">old text</span> <span id=\"wid1\">z</span>", {{1, u"z", 9}},
                    {{1024, u"old text", 1, 0}});
    ASSERT_TRUE(e.model.OnUpdatePhraseText(&e.editor, u"new words", 1024));
    EXPECT_EQ("new words z", N(e.page.GetPlainText()));
    ASSERT_EQ(1u, e.editor.writes.size());
    EXPECT_EQ(u"SetPhraseMarginText", e.editor.writes[0].function);
    EXPECT_EQ((std::vector<std::u16string>{u"pl1024", u"1", u"new words"}), e.editor.writes[0].arguments);
    e.model.Undo(&e.editor);
    EXPECT_EQ("old text z", N(e.page.GetPlainText()));
}

TEST_F(UndoModelTest, UndoTellsThePageTheAnswersColourOnlyWhenThePhraseIsBackToItsAnswer) {
    ASSERT_TRUE(Change(1024, u"one"));
    ASSERT_TRUE(Change(1024, u"two"));
    e.model.Undo(&e.editor);  // back to "one", which is not the answer's text
    e.model.Undo(&e.editor);  // back to "a b c"
    ASSERT_EQ(2u, e.editor.notifications.size());
    EXPECT_EQ(0, e.editor.notifications[0].colour);
    EXPECT_FALSE(e.editor.notifications[0].updateSummary);
    EXPECT_EQ(1, e.editor.notifications[1].colour);
    EXPECT_TRUE(e.editor.notifications[1].updateSummary);
    EXPECT_TRUE(e.editor.notifications[1].isUndo);
    // A redo to a text that is not the answer's.
    e.model.Redo(&e.editor);
    EXPECT_FALSE(e.editor.notifications.back().isUndo);
    EXPECT_EQ(0, e.editor.notifications.back().colour);
    // The text the user kept is told each time.
    EXPECT_EQ(u"one", e.host.kept.back().second);
}

TEST_F(UndoModelTest, ASecondChangeOfAChangedPhraseReplacesAllOfItsText) {
    ASSERT_TRUE(Change(1024, u"x y"));
    ASSERT_TRUE(Change(1024, u"p q r"));
    EXPECT_EQ("p q r d", Text());
    ASSERT_TRUE(Change(1024, u"s"));
    EXPECT_EQ("s d", Text());
    e.model.Undo(&e.editor);
    EXPECT_EQ("p q r d", Text());
    e.model.Undo(&e.editor);
    EXPECT_EQ("x y d", Text());
    e.model.Undo(&e.editor);
    EXPECT_EQ("a b c d", Text());
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(1u, e.page.CountIds(u"wid" + DecimalText(id))) << id;
}

TEST_F(UndoModelTest, ANewChangeEndsTheRedoHistory) {
    ASSERT_TRUE(Change(1024, u"x y"));
    e.model.Undo(&e.editor);
    ASSERT_TRUE(e.editor.redoEnabled);
    ASSERT_TRUE(Change(1024, u"m"));
    EXPECT_TRUE(e.model.RedoStack().empty());
    EXPECT_FALSE(e.editor.redoEnabled);
    e.model.Redo(&e.editor);  // nothing to redo: the page keeps the new change
    EXPECT_EQ("m d", Text());
    e.model.Undo(&e.editor);
    EXPECT_EQ("a b c d", Text());
}

TEST_F(UndoModelTest, SurroundingBlanksAreLoggedAndDroppedAndAnEmptyTextIsRefused) {
    ASSERT_TRUE(Change(1025, u"  e \t"));
    EXPECT_EQ("a b c e", Text());
    ASSERT_FALSE(e.host.logs.empty());
    EXPECT_EQ("OnUpdatePhraseText: New phrase '  e \t' is not trimmed!", N(e.host.logs[0].second));
    EXPECT_EQ(kUndoLogError, e.host.logs[0].first);

    e.editor.writes.clear();
    EXPECT_FALSE(Change(1025, u"   "));
    EXPECT_TRUE(e.editor.writes.empty());
    EXPECT_EQ(1u, e.model.UndoStack().size());
}

TEST_F(UndoModelTest, AChangeOfAPhraseThatIsNotInThePageFailsAndRecordsNothing) {
    EXPECT_FALSE(Change(2000, u"x"));
    EXPECT_TRUE(e.model.UndoStack().empty());
    EXPECT_EQ("UpdatePhraseText: Failed to get position of phrase #2000!", N(e.host.logs.back().second));
}

TEST_F(UndoModelTest, UndoOfAPhraseThatLeftThePageIsDropped) {
    ASSERT_TRUE(Change(1025, u"e"));
    e.page.Document().SetElementId(e.page.InArea(u"pl1025"), u"gone");
    e.model.Undo(&e.editor);
    EXPECT_TRUE(e.model.UndoStack().empty());
    EXPECT_TRUE(e.model.RedoStack().empty());
    EXPECT_FALSE(e.editor.undoEnabled);
    EXPECT_FALSE(e.editor.redoEnabled);
    EXPECT_EQ("a b c e", Text());
}

TEST_F(UndoModelTest, WithoutAnEditorNothingHappens) {
    ASSERT_TRUE(Change(1024, u"x"));
    EXPECT_FALSE(e.model.OnUpdatePhraseText(nullptr, u"y", 1024));
    e.model.Undo(nullptr);
    e.model.Redo(nullptr);
    EXPECT_EQ(1u, e.model.UndoStack().size());
    EXPECT_FALSE(e.model.CacheWordsPos(nullptr));
    EXPECT_FALSE(e.model.CacheEditorText(nullptr));
    e.model.ClearUndoHistory(nullptr);
    EXPECT_TRUE(e.model.UndoStack().empty());
}

TEST_F(UndoModelTest, ClearingTheHistoryEmptiesBothStacksAndDisablesBothButtons) {
    ASSERT_TRUE(Change(1024, u"x"));
    ASSERT_TRUE(Change(1025, u"y"));
    e.model.Undo(&e.editor);
    e.model.ClearUndoHistory(&e.editor);
    EXPECT_TRUE(e.model.UndoStack().empty());
    EXPECT_TRUE(e.model.RedoStack().empty());
    EXPECT_FALSE(e.editor.undoEnabled);
    EXPECT_FALSE(e.editor.redoEnabled);
}

// --- The word lookups ----------------------------------------------------------------------------------

class WordLookupTest : public UndoModelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(e.model.CacheWordsPos(&e.editor));
        ASSERT_TRUE(e.model.CacheEditorText(&e.editor));
    }
    std::string Between(uint32_t after, uint32_t before, InterWordsResult expected = InterWordsResult::Ok,
                        uint32_t* updated = nullptr) {
        std::u16string text;
        EXPECT_EQ(expected, e.model.GetInterWordsText(after, before, updated, text)) << after << "," << before;
        return N(text);
    }
};

TEST_F(WordLookupTest, TextBetweenWords) {
    EXPECT_EQ("a b c d", Between(0, 0));
    EXPECT_EQ(" ", Between(1, 2));
    EXPECT_EQ("", Between(0, 1));
    EXPECT_EQ(" b c ", Between(1, 4));
    uint32_t updated = 99;
    EXPECT_EQ("a b c ", Between(0, 4, InterWordsResult::Ok, &updated));
    EXPECT_EQ(4u, updated);
    // Before an id below every cached one: the first entry's position.
    e.model.ClearWordPositions();
    e.model.StoreWordData(3, u"c", 4);
    e.model.StoreWordData(4, u"d", 6);
    EXPECT_EQ("a b ", Between(0, 1, InterWordsResult::Ok, &updated));
    EXPECT_EQ(3u, updated);
}

TEST_F(WordLookupTest, PositionsFromThePageAreCheckedAgainstTheText) {
    const struct {
        int32_t position;
        const char16_t* text;
    } reports[] = {{-5, u"a"}, {1000, u"d"}, {6, u"much longer than the text"}};
    for (const auto& report : reports) {
        e.model.StoreWordData(2, report.text, report.position);
        Between(2, 4, InterWordsResult::Unexpected);
        Between(0, 2, report.position < 0 || report.position > 7 ? InterWordsResult::Unexpected : InterWordsResult::Ok);
    }
    EXPECT_FALSE(e.host.scriptErrors.empty());
}

TEST_F(WordLookupTest, AMissingWordIsAnErrorShownUnlessSilent) {
    std::optional<std::u16string> text;
    EXPECT_FALSE(e.model.FindWordData(9, false, nullptr, &text));
    EXPECT_EQ("Failed to find word id 9 in internal cache of size 4!", N(e.host.logs.back().second));
    EXPECT_EQ(kUndoLogError, e.host.logs.back().first);
    EXPECT_EQ(1u, e.host.scriptErrors.size());
    EXPECT_FALSE(e.model.FindWordData(9, true, nullptr, &text));
    EXPECT_EQ(kUndoLogWarning, e.host.logs.back().first);
    EXPECT_EQ(1u, e.host.scriptErrors.size());
    // A report without a text is a word without text.
    e.model.StoreWordData(9, nullptr, 3);
    int32_t position = 0;
    ASSERT_TRUE(e.model.FindWordData(9, false, &position, &text));
    EXPECT_EQ(3, position);
    EXPECT_FALSE(text.has_value());
}

TEST_F(WordLookupTest, AnEmptyCachedTextGivesNoTextOrAFailure) {
    CheckedEditor empty(u"", {}, {});
    std::u16string text;
    EXPECT_EQ(InterWordsResult::Unexpected, empty.model.GetInterWordsText(0, 0, nullptr, text));
    ASSERT_TRUE(empty.model.CacheEditorText(&empty.editor));
    EXPECT_EQ(InterWordsResult::CachedTextEmpty, empty.model.GetInterWordsText(0, 0, nullptr, text));
}

}  // namespace
}  // namespace pl
