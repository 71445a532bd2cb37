// Phrase changes, undos and redos over small text areas, held against the fixture table that the
// page's own tests replay into the real page in Chromium (html/english/tests/phrase-changes.test.js):
// the page writes the undo model makes for each step, and the page's text after them. Here the writes
// go to the stand-in page; there the same writes go to the page's script, which must end with the same
// text. So the stand-in page that the property test relies on cannot drift from the real one.
//
// The table of every run is written beside the test program (phrase-changes.json); when a change is
// meant, it is copied over the fixture by hand and the page tests then tell whether the page agrees.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/testdom/Json.h"
#include "engine/undo/testpage/StandInEditor.h"

namespace pl {
namespace {

std::string FixturePath() {
    std::string path = PL_PHRASE_CHANGES_FIXTURE;
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // the Linux file system as Wine shows it
#endif
    return path;
}

std::string Json(const std::u16string& text) {
    std::string out = "\"";
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Step {
    enum Kind { Change, Undo, Redo } kind;
    int32_t phraseId;
    std::u16string text;
};

struct Case {
    const char* name;
    std::u16string html;
    std::vector<SampleWord> words;
    std::vector<SamplePhrase> phrases;
    std::vector<Step> steps;
};

std::vector<Case> Cases() {
    return {
        {"three words become two, change again, undo both and redo",
         u"<span id=\"pl1024\"><span id=\"wid1\">a</span> <span id=\"wid2\">b</span> <span id=\"wid3\">c</span></span> "
         u"<span id=\"pl1025\"><span id=\"wid4\">d</span></span>",
         {{1, u"a", 0}, {2, u"b", 2}, {3, u"c", 4}, {4, u"d", 6}},
         {{1024, u"a b c", 1, 0}, {1025, u"d", 2, 6}},
         {{Step::Change, 1024, u"x y"}, {Step::Change, 1024, u"p q r"}, {Step::Undo, 0, u""}, {Step::Undo, 0, u""},
          {Step::Redo, 0, u""}}},
        {"a word and its trailing comma become two words and a full stop",
         u"<span id=\"pl1024\"><span id=\"wid1\">word</span>,</span> <span id=\"pl1025\"><span id=\"wid2\">next</span></span>",
         {{1, u"word", 0}, {2, u"next", 6}},
         {{1024, u"word,", 1, 0}, {1025, u"next", 0, 6}},
         {{Step::Change, 1024, u"two words."}, {Step::Undo, 0, u""}}},
        {"a quoted word loses both margins",
         u"x <span id=\"pl1024\">\"<span id=\"wid1\">quoted</span>\"</span> y",
         {{1, u"quoted", 3}},
         {{1024, u"\"quoted\"", 2, 2}},
         {{Step::Change, 1024, u"plain"}, {Step::Undo, 0, u""}, {Step::Redo, 0, u""}}},
        {"a phrase without word elements",
         u"<span id=\"pl1024\">old text</span> <span id=\"wid1\">z</span>",
         {{1, u"z", 9}},
         {{1024, u"old text", 1, 0}},
         {{Step::Change, 1024, u"new words"}, {Step::Undo, 0, u""}}},
        {"two words become one and back",
         u"<span id=\"pl1024\"><span id=\"wid1\">a</span> <span id=\"wid2\">lot</span></span> more",
         {{1, u"a", 0}, {2, u"lot", 2}},
         {{1024, u"a lot", 2, 0}},
         {{Step::Change, 1024, u"much"}, {Step::Undo, 0, u""}, {Step::Redo, 0, u""}, {Step::Change, 1024, u"very many"}}},
    };
}

// The table as the page tests read it: per case its html, and per step the page writes and the text.
std::string RunCases() {
    std::string out = "{\n  \"about\": \"Phrase changes, undos and redos: for each step the page writes the engine's undo model "
                      "made (function and arguments) and the page's plain text after them. Written by "
                      "engine/undo/tests/PhraseChangeFixtureTest.cpp, replayed into the page by "
                      "html/english/tests/phrase-changes.test.js.\",\n  \"cases\": [\n";
    const std::vector<Case> cases = Cases();
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case& test = cases[c];
        CheckedEditor e(test.html, test.words, test.phrases);
        out += "    {\"name\": " + Json(AsciiToUtf16(test.name)) + ", \"html\": " + Json(test.html) + ", \"words\": " +
               std::to_string(test.words.size()) + ", \"steps\": [\n";
        for (size_t s = 0; s < test.steps.size(); ++s) {
            const Step& step = test.steps[s];
            e.editor.writes.clear();
            std::string what;
            switch (step.kind) {
            case Step::Change:
                EXPECT_TRUE(e.model.OnUpdatePhraseText(&e.editor, step.text, step.phraseId)) << test.name << " step " << s;
                what = "\"change\": [" + std::to_string(step.phraseId) + ", " + Json(step.text) + "]";
                break;
            case Step::Undo:
                e.model.Undo(&e.editor);
                what = "\"undo\": true";
                break;
            case Step::Redo:
                e.model.Redo(&e.editor);
                what = "\"redo\": true";
                break;
            }
            out += "      {" + what + ", \"calls\": [";
            for (size_t w = 0; w < e.editor.writes.size(); ++w) {
                const StandInPageCall& call = e.editor.writes[w];
                out += (w ? ", [" : "[") + Json(call.function);
                for (const std::u16string& argument : call.arguments) out += ", " + Json(argument);
                out += "]";
            }
            out += "], \"text\": " + Json(e.page.GetPlainText()) + "}" + (s + 1 < test.steps.size() ? ",\n" : "\n");
        }
        out += std::string("    ]}") + (c + 1 < cases.size() ? ",\n" : "\n");
    }
    return out + "  ]\n}\n";
}

TEST(PhraseChangeFixture, TheWritesAndTextsOfEachStepAreTheFixtures) {
    const std::string actual = RunCases();
    {
        std::ofstream out("phrase-changes.json", std::ios::binary);
        out << actual;
    }
    std::ifstream in(FixturePath(), std::ios::binary);
    ASSERT_TRUE(in) << "no fixture at " << FixturePath();
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string golden = bytes.str();
    for (size_t at = golden.find("\r\n"); at != std::string::npos; at = golden.find("\r\n", at)) golden.erase(at, 1);
    JsonValue parsed;
    std::string error;
    ASSERT_TRUE(ParseJson(golden, parsed, &error)) << error;
    EXPECT_EQ(golden, actual) << "the undo model's page writes changed; this run's table is phrase-changes.json beside "
                                 "the test program";
}

}  // namespace
}  // namespace pl
