#pragma once
// Stand-ins for the two sides of a walk over the in-memory document, for the tests, the fuzz target and
// the benchmark:
//   - what the page does with each word and phrase it is handed: it wraps the stretch in a span, so the
//     markup changes between two selections of a walk the way it does in the browser;
//   - the walk done the slow way, its running pointer found again from the text area's start before
//     every selection, which is what the editor's walk must always agree with;
//   - a made-up check: a text with the words and phrases the engine would hand over for it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/testdom/MemoryDom.h"

namespace pl {

// Wraps the stretch between two cursors of one in-memory document in a span with the given id: the
// text runs at both ends are split (the first part keeps its node, as splitText does), and when the ends
// lie in different elements the stretch is widened to whole children of the element that holds both.
// Null, and nothing changed, for an empty stretch.
std::shared_ptr<MemoryNode> WrapInSpan(const PlainTextCursor& start, const PlainTextCursor& end,
                                       const std::u16string& id);

// The same selections as PageWalk, found from the text area's start every time.
class WalkFromStart {
public:
    PageTextRange Select(const PageNodePtr& textArea, int32_t start, int32_t end);

private:
    int32_t position_ = 0;
    int32_t pointerChars_ = 0;
};

struct SampleWord {
    int32_t id;
    std::u16string text;
    int32_t start;
};

struct SamplePhrase {
    int32_t id;
    std::u16string text;
    int32_t colour;
    int32_t start;
};

struct SampleCheck {
    std::u16string text;
    std::vector<SampleWord> words;      // ids from 1, in text order
    std::vector<SamplePhrase> phrases;  // ids from 1024, in text order
};

// A text of about the given length (words of the usual length, commas and full stops, line breaks and
// tabs now and then) with its words, and a phrase on every second word (some with a trailing margin,
// some of two words). The same length always gives the same check.
SampleCheck MakeSampleCheck(size_t characters);

// The text area's content as the page builds it from a text: text runs, a "br" with its cr value for
// each line break character, a tab element for each tab.
std::u16string TextAreaHtml(const std::u16string& text);

}  // namespace pl
