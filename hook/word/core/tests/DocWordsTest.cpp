// The Word handler's rules on their own: the split of a Word word, the entries and gaps of a part, the
// editor's positions, and the write-back of an edited result into a document. The document is the Word
// double's text model (one formatting attribute per character, Word's words), and the editor a model of
// the engine's word cache with its lookup rules, so that a write-back is judged by the text and the
// formatting it leaves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hook/word/core/DocWords.h"
#include "testing/officedoubles/core/WordText.h"

namespace pl {
namespace docwords {
namespace {

using officedouble::LiveRange;
using officedouble::Unit;
using officedouble::WordText;

std::string Narrow(const std::u16string& text) {
    std::string result;
    for (char16_t c : text) {
        if (c == u'\r') {
            result += "\\r";
        } else if (c == u'\a') {
            result += "\\a";
        } else {
            result += c < 0x80 ? static_cast<char>(c) : '?';
        }
    }
    return result;
}

TEST(DocWordsSplit, BlanksAndCellMarksGoToTheirSides) {
    struct Case {
        std::u16string text, word, leading, trailing;
    } cases[] = {
        {u"word ", u"word", u"", u" "},
        {u"  word\t ", u"word", u"  ", u"\t "},
        {u"   ", u"", u"   ", u""},
        {u"", u"", u"", u""},
        {u"\r\a", u"", u"\r\a", u""},
        {u"\aword ", u"word", u"\a", u" "},
        {u"word\a", u"word", u"", u"\a"},
        {u"word \a ", u"word", u"", u" \a "},
        {u" \a x\a", u"x", u" \a ", u"\a"},
        {u"a\ab", u"a\ab", u"", u""},
        {u"w\x00A0", u"w", u"", u"\x00A0"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text, leading, trailing;
        SplitWordText(text, leading, trailing);
        EXPECT_EQ(Narrow(c.word), Narrow(text)) << Narrow(c.text);
        EXPECT_EQ(Narrow(c.leading), Narrow(leading)) << Narrow(c.text);
        EXPECT_EQ(Narrow(c.trailing), Narrow(trailing)) << Narrow(c.text);
    }
}

TEST(DocWordsText, CellMarksCollapseAndTheLogIsCut) {
    EXPECT_EQ("a\\ab\\a\\r", Narrow(CollapseCellMarks(u"a\r\ab\r\a\r")));
    EXPECT_EQ(std::u16string(50, u'x') + u"...", LoggedText(std::u16string(51, u'x')));
    EXPECT_EQ(std::u16string(50, u'x'), LoggedText(std::u16string(50, u'x')));
}

// A part of a document collected as the handler collects it: Word's words of [start, end) in order.
struct Part {
    WordList list;
    int32_t base = 0;
};

Part Collect(const WordText& document, long start, long end) {
    Part part;
    part.base = static_cast<int32_t>(start);
    for (const LiveRange& word : document.Units(Unit::Word, start, end)) {
        int32_t trimmed = 0;
        const WordList::Step step = part.list.Add(document.Slice(word.start, word.end), word.start, word.end, trimmed);
        if (step == WordList::Step::Added && part.list.Words().size() > 1) {
            GapEntry& gap = part.list.Gaps().back();
            gap.text = document.Slice(gap.start, word.start);
        }
    }
    return part;
}

std::vector<std::string> Texts(const WordList& list) {
    std::vector<std::string> texts;
    for (const WordEntry& word : list.Words()) texts.push_back(Narrow(word.text));
    return texts;
}

TEST(DocWordsCollect, TouchingWordsJoinAndTheBlanksBecomeGaps) {
    WordText document;
    document.Reset(u"Hello, brave new-world. Bye\r");
    Part part = Collect(document, 0, document.Length() - 1);
    EXPECT_EQ((std::vector<std::string>{"Hello,", "brave", "new-world.", "Bye"}), Texts(part.list));
    ASSERT_EQ(3u, part.list.Gaps().size());
    for (const GapEntry& gap : part.list.Gaps()) EXPECT_EQ(" ", Narrow(gap.text));
    EXPECT_EQ(6, part.list.Gaps()[0].start);
    // The editor sees the text from the part's start: the positions are the words' offsets in it.
    std::vector<int32_t> positions;
    for (size_t i = 0; i < part.list.Words().size(); ++i) positions.push_back(part.list.EditorPosition(i, 0));
    EXPECT_EQ((std::vector<int32_t>{0, 7, 13, 24}), positions);
}

TEST(DocWordsCollect, LeadingCellMarksShiftTheEditorPositionsOfLaterWords) {
    WordList list;
    int32_t trimmed = 0;
    // A word whose text begins with a cell mark keeps the mark out of the entry but counts it.
    EXPECT_EQ(WordList::Step::Added, list.Add(u"one ", 10, 14, trimmed));
    EXPECT_EQ(13, trimmed);
    EXPECT_EQ(WordList::Step::Skipped, list.Add(u"\r\a", 14, 16, trimmed));
    EXPECT_EQ(WordList::Step::Added, list.Add(u"\atwo ", 16, 21, trimmed));
    EXPECT_EQ(20, trimmed);
    EXPECT_EQ(WordList::Step::Added, list.Add(u"three", 21, 26, trimmed));
    EXPECT_EQ(1, list.Words()[1].adjustment);
    EXPECT_EQ((std::vector<int32_t>{0, 6, 10}),
              (std::vector<int32_t>{list.EditorPosition(0, 10), list.EditorPosition(1, 10), list.EditorPosition(2, 10)}));
    // The ids find their entries by the ranges' current starts, not by the text.
    const std::vector<int32_t> starts = {10, 16, 21};
    EXPECT_EQ(2u, list.FindAtEditorPosition(starts, 10, 10));
    EXPECT_EQ(1u, list.FindAtEditorPosition(starts, 10, 6));
    EXPECT_EQ(3u, list.FindAtEditorPosition(starts, 10, 7));
}

// The engine's word cache after an edit, written as the editor's text with the surviving words marked
// "{id:text}", and its lookups as the engine makes them (an id that is gone stands for the next larger
// one; an after-id with none larger means the start of the text).
class EditorModel : public WriteBackEditor {
public:
    explicit EditorModel(const std::u16string& marked) {
        for (size_t i = 0; i < marked.size(); ++i) {
            if (marked[i] != u'{') {
                text_ += marked[i];
                continue;
            }
            const size_t colon = marked.find(u':', i);
            const size_t close = marked.find(u'}', colon);
            const uint32_t id = static_cast<uint32_t>(std::stoul(std::string(marked.begin() + i + 1, marked.begin() + colon)));
            const std::u16string word = marked.substr(colon + 1, close - colon - 1);
            words_[id] = {static_cast<int32_t>(text_.size()), word};
            text_ += word;
            i = close;
        }
    }

    Answer InterWordsText(uint32_t after, uint32_t before, uint32_t& updated, std::u16string& text) override {
        calls.push_back("inter " + std::to_string(after) + " " + std::to_string(before));
        if (failAt == calls.size()) return failure;
        size_t start = 0, end = text_.size();
        if (after != 0) {
            const auto found = words_.lower_bound(after);
            if (found != words_.end()) start = found->second.first + found->second.second.size();
        }
        if (before != 0) {
            const auto found = words_.lower_bound(before);
            updated = found == words_.end() ? 0 : found->first;
            if (found != words_.end()) end = found->second.first;
        }
        if (end < start) return Answer::NoAnswer;
        text = text_.substr(start, end - start);
        return Answer::Ok;
    }
    Answer WordText(uint32_t wordId, std::u16string& text) override {
        calls.push_back("word " + std::to_string(wordId));
        if (failAt == calls.size()) return failure;
        const auto found = words_.find(wordId);
        if (found == words_.end()) return Answer::NoAnswer;
        text = found->second.second;
        return Answer::Ok;
    }

    std::vector<std::string> calls;
    size_t failAt = 0;  // the call (1-based) that fails
    Answer failure = Answer::NoAnswer;

private:
    std::u16string text_;
    std::map<uint32_t, std::pair<int32_t, std::u16string>> words_;
};

// Word's side: the text model of the Word double, written as Word writes a range's text.
class DocumentModel : public WriteBackDocument {
public:
    explicit DocumentModel(WordText& text) : text_(text) {}
    bool ReplaceWord(size_t, int32_t rangeStart, int32_t start, int32_t end, const std::u16string& text) override {
        if (refuse || rangeStart > start) return false;
        text_.Replace(start, end, text);
        ++writes;
        return true;
    }
    bool ReplaceGap(size_t, int32_t start, int32_t end, const std::u16string& text) override {
        if (refuse) return false;
        text_.Replace(start, end, text);
        ++writes;
        return true;
    }
    bool PlaceCaretAfter(size_t index) override {
        caretAfter = static_cast<int>(index);
        return true;
    }
    bool refuse = false;
    int writes = 0;
    int caretAfter = -1;

private:
    WordText& text_;
};

// "Hello brave new world." with each word in a formatting of its own (1 to 4, the blanks 9), and a
// second paragraph that is not part of the check.
const char16_t kDocument[] = u"Hello brave new world.\rNext\r";
const long kPartEnd = 22;

void Format(WordText& document) {
    document.SetAttribute(0, 5, 1);
    document.SetAttribute(5, 6, 9);
    document.SetAttribute(6, 11, 2);
    document.SetAttribute(11, 12, 9);
    document.SetAttribute(12, 15, 3);
    document.SetAttribute(15, 16, 9);
    document.SetAttribute(16, 22, 4);
}

// The attribute of each character, one digit each ("." for the paragraph's unformatted parts).
std::string Formats(const WordText& document) {
    std::string result;
    for (int32_t attribute : document.Attributes()) result += attribute ? static_cast<char>('0' + attribute) : '.';
    return result;
}

struct WriteBackCase {
    const char* what;
    std::u16string editor;
    std::u16string document;
    std::string formats;
};

TEST(DocWordsWriteBack, TheEditorsResultLandsWordByWord) {
    const WriteBackCase cases[] = {
        {"unchanged", u"{1:Hello} {2:brave} {3:new} {4:world.}", u"Hello brave new world.\rNext\r",
         "1111192222293339444444......"},
        {"one word corrected", u"{1:Hello} {2:brave} {3:knew} {4:world.}", u"Hello brave knew world.\rNext\r",
         "11111922222933339444444......"},
        {"a middle word deleted", u"{1:Hello} {3:new} {4:world.}", u"Hello new world.\rNext\r",
         "1111193339444444......"},
        {"two middle words deleted", u"{1:Hello} {4:world.}", u"Hello world.\rNext\r", "111119444444......"},
        {"the last word deleted", u"{1:Hello} {2:brave} {3:new}", u"Hello brave new\rNext\r",
         "111119222229333......"},
        {"the last two words deleted", u"{1:Hello} {2:brave}", u"Hello brave\rNext\r", "11111922222......"},
        {"the first word deleted", u"{2:brave} {3:new} {4:world.}", u"brave new world.\rNext\r",
         "2222293339444444......"},
        {"text typed before the first word", u"Oh, {1:Hello} {2:brave} {3:new} {4:world.}",
         u"Oh, Hello brave new world.\rNext\r", "11111111192222293339444444......"},
        {"text typed after the last word", u"{1:Hello} {2:brave} {3:new} {4:world.} Bye.",
         u"Hello brave new world. Bye.\rNext\r", "111119222229333944444444444......"},
        {"a gap changed", u"{1:Hello}, {2:brave} {3:new} {4:world.}", u"Hello, brave new world.\rNext\r",
         "11111992222293339444444......"},
        {"every word deleted", u"Bye", u"Bye\rNext\r", "111......"},
        {"everything deleted", u"", u"\rNext\r", "......"},
    };
    for (const WriteBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        WordText document;
        document.Reset(kDocument);
        Format(document);
        Part part = Collect(document, 0, kPartEnd);
        ASSERT_EQ(4u, part.list.Words().size());
        for (size_t i = 0; i < 4; ++i) part.list.Words()[i].wordId = static_cast<uint32_t>(i + 1);
        EditorModel editor(c.editor);
        DocumentModel writer(document);
        EXPECT_EQ(WriteBackOutcome::Applied, WriteBack(part.list, 0, editor, writer));
        EXPECT_EQ(Narrow(c.document), Narrow(document.Text()));
        EXPECT_EQ(c.formats, Formats(document));
        EXPECT_EQ(3, writer.caretAfter);
    }
}

TEST(DocWordsWriteBack, APartEndingInBlanksHasThemReplacedByTheTextAfterTheLastWord) {
    const struct Case {
        std::u16string editor;
        std::u16string document;
        int writes;
    } cases[] = {
        {u"{1:Hello} {2:brave} {3:new} {4:world.} ", u"Hello brave new world. Next\r", 0},
        {u"{1:Hello} {2:brave} {3:new} {4:world!} ", u"Hello brave new world! Next\r", 1},
        {u"{1:Hello} {2:brave} {3:new} ", u"Hello brave new Next\r", 1},
        {u"All gone ", u"All gone Next\r", 7},
    };
    for (const Case& c : cases) {
        WordText document;
        document.Reset(u"Hello brave new world. Next\r");
        Part part = Collect(document, 0, 23);
        part.list.SetPartText(document.Slice(0, 23), 0);
        EXPECT_EQ(" ", Narrow(part.list.Tail()));
        for (size_t i = 0; i < 4; ++i) part.list.Words()[i].wordId = static_cast<uint32_t>(i + 1);
        EditorModel editor(c.editor);
        DocumentModel writer(document);
        EXPECT_EQ(WriteBackOutcome::Applied, WriteBack(part.list, 0, editor, writer));
        EXPECT_EQ(Narrow(c.document), Narrow(document.Text()));
        EXPECT_EQ(c.writes, writer.writes) << Narrow(c.editor);
    }
}

TEST(DocWordsWriteBack, AnUnchangedResultWritesNothingAndDeletedWordsAreNotAskedFor) {
    WordText document;
    document.Reset(kDocument);
    Part part = Collect(document, 0, kPartEnd);
    for (size_t i = 0; i < 4; ++i) part.list.Words()[i].wordId = static_cast<uint32_t>(i + 1);
    {
        EditorModel editor(u"{1:Hello} {2:brave} {3:new} {4:world.}");
        DocumentModel writer(document);
        EXPECT_EQ(WriteBackOutcome::Applied, WriteBack(part.list, 0, editor, writer));
        EXPECT_EQ(0, writer.writes);
    }
    EditorModel editor(u"{1:Hello} {4:world.}");
    DocumentModel writer(document);
    EXPECT_EQ(WriteBackOutcome::Applied, WriteBack(part.list, 0, editor, writer));
    EXPECT_EQ((std::vector<std::string>{"inter 0 1", "word 1", "inter 1 2", "word 4", "inter 4 0"}), editor.calls);
}

TEST(DocWordsWriteBack, AFailedRequestStopsTheWriteBackWithTheChangesBeforeIt) {
    struct Case {
        size_t failAt;
        WriteBackEditor::Answer answer;
        WriteBackOutcome outcome;
        std::u16string document;
    } cases[] = {
        {1, WriteBackEditor::Answer::NoServer, WriteBackOutcome::EditorMissing, u"Hello brave new world.\rNext\r"},
        {2, WriteBackEditor::Answer::NoAnswer, WriteBackOutcome::EditorSilent, u"Hello brave new world.\rNext\r"},
        // Calls: inter 0 1, word 1, inter 1 2, word 2, inter 2 3: the first word is written by then.
        {4, WriteBackEditor::Answer::NoAnswer, WriteBackOutcome::EditorSilent, u"Hallo brave new world.\rNext\r"},
    };
    for (const Case& c : cases) {
        WordText document;
        document.Reset(kDocument);
        Part part = Collect(document, 0, kPartEnd);
        for (size_t i = 0; i < 4; ++i) part.list.Words()[i].wordId = static_cast<uint32_t>(i + 1);
        EditorModel editor(u"{1:Hallo} {2:brawe} {3:nu} {4:world!}");
        editor.failAt = c.failAt;
        editor.failure = c.answer;
        DocumentModel writer(document);
        EXPECT_EQ(c.outcome, WriteBack(part.list, 0, editor, writer)) << c.failAt;
        EXPECT_EQ(Narrow(c.document), Narrow(document.Text())) << c.failAt;
        EXPECT_EQ(-1, writer.caretAfter);
    }
}

TEST(DocWordsWriteBack, WordsRefusingAChangeEndTheWriteBack) {
    WordText document;
    document.Reset(kDocument);
    Part part = Collect(document, 0, kPartEnd);
    for (size_t i = 0; i < 4; ++i) part.list.Words()[i].wordId = static_cast<uint32_t>(i + 1);
    EditorModel editor(u"{1:Hallo} {2:brave} {3:new} {4:world.}");
    DocumentModel writer(document);
    writer.refuse = true;
    EXPECT_EQ(WriteBackOutcome::DocumentFailed, WriteBack(part.list, 0, editor, writer));
    EXPECT_EQ((std::vector<std::string>{"inter 0 1", "word 1"}), editor.calls);
}

TEST(DocWordsWriteBack, APartFurtherDownTheDocumentIsWrittenAtItsOwnPlace) {
    WordText document;
    document.Reset(u"First line.\rSecond one here.\r");
    Part part = Collect(document, 12, 28);
    ASSERT_EQ((std::vector<std::string>{"Second", "one", "here."}), Texts(part.list));
    for (size_t i = 0; i < 3; ++i) part.list.Words()[i].wordId = static_cast<uint32_t>(10 + i);
    EditorModel editor(u"{10:Second} {12:here!}");
    DocumentModel writer(document);
    EXPECT_EQ(WriteBackOutcome::Applied, WriteBack(part.list, 12, editor, writer));
    EXPECT_EQ("First line.\\rSecond here!\\r", Narrow(document.Text()));
}

}  // namespace
}  // namespace docwords
}  // namespace pl
