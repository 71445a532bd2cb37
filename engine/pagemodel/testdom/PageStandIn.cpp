#include "engine/pagemodel/testdom/PageStandIn.h"

#include <algorithm>
#include <vector>

namespace pl {

namespace {

std::shared_ptr<MemoryNode> AsMemory(const PageNodePtr& node) { return std::dynamic_pointer_cast<MemoryNode>(node); }

// A place between two children: before child index of container.
struct Gap {
    std::shared_ptr<MemoryNode> container;
    size_t index;
};

// The cursor's place as a gap; a cursor inside a text run splits it there (split: a node was inserted
// after the run).
Gap GapAt(const PlainTextCursor& cursor, bool* split) {
    Gap gap{AsMemory(cursor.Container()), cursor.ChildIndex()};
    *split = false;
    if (!gap.container || cursor.TextOffset() == 0 || gap.index >= gap.container->Children().size()) return gap;
    std::shared_ptr<MemoryNode> text = gap.container->Children()[gap.index];
    if (!text->IsTextNode()) return gap;
    const std::u16string data = text->Data();
    if (cursor.TextOffset() < data.size()) {
        text->SetData(data.substr(0, cursor.TextOffset()));
        gap.container->InsertChild(gap.index + 1, MemoryNode::MakeText(data.substr(cursor.TextOffset())));
        *split = true;
    }
    gap.index += 1;
    return gap;
}

std::vector<std::shared_ptr<MemoryNode>> ChainUp(std::shared_ptr<MemoryNode> node) {
    std::vector<std::shared_ptr<MemoryNode>> chain;
    for (; node; node = node->ParentNode()) chain.push_back(node);
    return chain;
}

}  // namespace

std::shared_ptr<MemoryNode> WrapInSpan(const PlainTextCursor& start, const PlainTextCursor& end,
                                       const std::u16string& id) {
    if (start.Compare(end) >= 0) return nullptr;
    // The end first: splitting there leaves the start's place as it was; a split at the start moves the
    // end's place on by one when both are in one element.
    bool split = false;
    Gap last = GapAt(end, &split);
    const Gap first = GapAt(start, &split);
    if (!first.container || !last.container) return nullptr;
    if (split && first.container == last.container && first.index <= last.index) last.index += 1;

    std::shared_ptr<MemoryNode> common = first.container;
    size_t from = first.index;
    size_t to = last.index;
    if (first.container != last.container) {
        const auto firstChain = ChainUp(first.container);
        const auto lastChain = ChainUp(last.container);
        size_t f = 0, l = 0;
        for (f = 0; f < firstChain.size(); ++f) {
            auto found = std::find(lastChain.begin(), lastChain.end(), firstChain[f]);
            if (found != lastChain.end()) {
                l = static_cast<size_t>(found - lastChain.begin());
                break;
            }
        }
        if (f == firstChain.size()) return nullptr;
        common = firstChain[f];
        if (f > 0) from = firstChain[f - 1]->IndexInParent();
        if (l > 0) to = lastChain[l - 1]->IndexInParent() + 1;
    }
    if (from >= to) return nullptr;

    auto span = MemoryNode::MakeElement(u"span");
    span->SetAttribute(u"id", id);
    std::vector<std::shared_ptr<MemoryNode>> moved(common->Children().begin() + static_cast<std::ptrdiff_t>(from),
                                                   common->Children().begin() + static_cast<std::ptrdiff_t>(to));
    common->InsertChild(from, span);
    for (auto& node : moved) span->AppendChild(node);
    return span;
}

PageTextRange WalkFromStart::Select(const PageNodePtr& textArea, int32_t start, int32_t end) {
    PlainTextCursor running(textArea, true);
    MoveForwardChars(running, pointerChars_);
    int passed = 0;
    if (start - position_ > 0) {
        MoveForwardChars(running, start - position_, &passed);
        pointerChars_ += passed;
    }
    PlainTextCursor startPointer = running;
    bool complete = MoveForwardChars(running, end - start, &passed);
    if (end - start > 0) pointerChars_ += passed;
    PlainTextCursor endPointer = running;
    position_ = end;
    if (startPointer.Depth() > 1 && WordIdOfElement(*startPointer.Container()) > 0) startPointer.MoveBeforeContainer();
    if (endPointer.Depth() > 1 && WordIdOfElement(*endPointer.Container()) > 0) endPointer.MoveAfterContainer();
    return PageTextRange{startPointer, endPointer, complete};
}

namespace {

const char16_t* const kSampleWords[] = {
    u"the", u"cat", u"sat", u"on", u"a", u"mat", u"their", u"house", u"is", u"big", u"and", u"old",
    u"we", u"write", u"letters", u"to", u"our", u"friends", u"every", u"week", u"it", u"was", u"raining",
    u"so", u"they", u"stayed", u"inside", u"reading", u"books", u"about", u"ships",
};

// A small generator of our own, so that every build and platform makes the same text.
class SampleNumbers {
public:
    uint32_t Next(uint32_t below) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 16) % below;
    }

private:
    uint32_t state_ = 20240601u;
};

}  // namespace

SampleCheck MakeSampleCheck(size_t characters) {
    SampleCheck check;
    SampleNumbers numbers;
    std::vector<std::u16string> separators;  // separators[i] follows word i
    while (check.text.size() < characters) {
        const std::u16string word = kSampleWords[numbers.Next(sizeof(kSampleWords) / sizeof(kSampleWords[0]))];
        check.words.push_back({static_cast<int32_t>(check.words.size() + 1), word, static_cast<int32_t>(check.text.size())});
        check.text += word;
        const uint32_t kind = numbers.Next(40);
        std::u16string separator = kind < 3 ? u", " : kind < 5 ? u".\r\n" : kind == 5 ? u". " : kind == 6 ? u"\t" : u" ";
        check.text += separator;
        separators.push_back(separator);
    }
    for (size_t i = 0; i < check.words.size(); i += 2) {
        const SampleWord& word = check.words[i];
        const int32_t id = static_cast<int32_t>(1024 + check.phrases.size());
        const int32_t colour = static_cast<int32_t>(1 + check.phrases.size() % 3);
        size_t length = word.text.size();
        if (i % 10 == 4 && i + 1 < check.words.size() && separators[i] == u" ") {
            const SampleWord& next = check.words[i + 1];
            length = static_cast<size_t>(next.start - word.start) + next.text.size();  // two words
        } else if (separators[i][0] == u',' || separators[i][0] == u'.') {
            length += 1;  // the punctuation is the phrase's trailing margin
        }
        check.phrases.push_back({id, check.text.substr(static_cast<size_t>(word.start), length), colour, word.start});
    }
    return check;
}

std::u16string TextAreaHtml(const std::u16string& text) {
    std::u16string html;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            html += u"<br cr=\"rn\">";
            ++i;
        } else if (c == u'\r') {
            html += u"<br cr=\"r\">";
        } else if (c == u'\n') {
            html += u"<br cr=\"n\">";
        } else if (c == u'\u0007') {
            html += u"<br cr=\"r7\">";
        } else if (c == u'\u000B') {
            html += u"<br cr=\"b\">";
        } else if (c == u'\u000C') {
            html += u"<br cr=\"c\">";
        } else if (c == u'\t') {
            html += u"<span class=\"tabs\">&nbsp;&nbsp;&nbsp;&nbsp;</span>";
        } else if (c == u'&') {
            html += u"&amp;";
        } else if (c == u'<') {
            html += u"&lt;";
        } else if (c == u'>') {
            html += u"&gt;";
        } else {
            html.push_back(c);
        }
    }
    return html;
}

}  // namespace pl
