#include "engine/pagemodel/PlainText.h"

#include <algorithm>

namespace pl {

namespace {

const int kMaxStep = 1024;

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Elements that have no content in the markup: a pointer crosses each of them as one unit.
const char16_t* const kEmptyElementTags[] = {
    u"br", u"img", u"hr", u"input", u"wbr", u"area", u"base", u"basefont", u"col", u"embed",
    u"frame", u"isindex", u"keygen", u"link", u"meta", u"param", u"source", u"track",
};

bool IsEmptyElementTag(const std::u16string& tag) {
    for (const char16_t* t : kEmptyElementTags) {
        if (EqualsIgnoreCase(tag, t)) return true;
    }
    return false;
}

// The characters of a "br" by its cr attribute.
const char16_t* BreakCharacters(const PageNode& br) {
    std::u16string cr = AttributeOf(br, u"cr");
    if (EqualsIgnoreCase(cr, u"rn")) return u"\r\n";
    if (EqualsIgnoreCase(cr, u"r")) return u"\r";
    if (EqualsIgnoreCase(cr, u"n")) return u"\n";
    if (EqualsIgnoreCase(cr, u"r7")) return u"\u0007";
    if (EqualsIgnoreCase(cr, u"b")) return u"\u000B";
    if (EqualsIgnoreCase(cr, u"c")) return u"\u000C";
    return u"";
}

size_t Length(const char16_t* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace

bool EqualsIgnoreCase(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == 0 || LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return b[i] == 0;
}

bool IsElementTag(const PageNode& node, const char16_t* tag) {
    return !node.IsText() && EqualsIgnoreCase(node.TagName(), tag);
}

std::u16string AttributeOf(const PageNode& node, const char16_t* name) {
    std::u16string value;
    if (node.IsText() || !node.GetAttribute(name, &value)) return std::u16string();
    return value;
}

PlainTextCursor::Frame PlainTextCursor::MakeFrame(PageNodePtr node, size_t index, size_t count) {
    Frame frame{std::move(node), index, count, nullptr};
    if (frame.node && index < count) frame.child = frame.node->ChildAt(index);
    return frame;
}

PlainTextCursor::PlainTextCursor(PageNodePtr root, bool textArea) : textArea_(textArea) {
    const size_t count = root ? root->ChildCount() : 0;
    path_.push_back(MakeFrame(std::move(root), 0, count));
}

PlainTextCursor PlainTextCursor::AtEndOf(PageNodePtr root, bool textArea) {
    PlainTextCursor cursor;
    cursor.textArea_ = textArea;
    const size_t count = root ? root->ChildCount() : 0;
    cursor.path_.push_back(Frame{std::move(root), count, count, nullptr});
    return cursor;
}

namespace {

// Deeper than any page the editor builds; a longer chain of parents is not followed.
const size_t kMaxParentChain = 1024;

// The index that frame of an earlier cursor had in the same element, to look there first.
template <class Frames>
size_t HintedIndex(const Frames& frames, const PageNode& container) {
    for (const auto& frame : frames) {
        if (frame.node && SameNode(*frame.node, container)) return frame.index;
    }
    return 0;
}

}  // namespace

std::optional<PlainTextCursor> PlainTextCursor::Before(const PageNodePtr& root, bool textArea, const PageNodePtr& node,
                                                       const PlainTextCursor* hint) {
    if (!root || !node) return std::nullopt;
    // node, its parent, its parent's parent, ... up to the child of root.
    std::vector<PageNodePtr> chain{node};
    const void* rootIdentity = root->Identity();
    for (;;) {
        if (chain.size() > kMaxParentChain) return std::nullopt;
        PageNodePtr parent = chain.back()->Parent();
        if (!parent) return std::nullopt;
        if (parent->Identity() == rootIdentity) break;
        chain.push_back(std::move(parent));
    }

    PlainTextCursor cursor;
    cursor.textArea_ = textArea;
    PageNodePtr container = root;
    for (size_t k = chain.size(); k-- > 0;) {
        const void* wanted = chain[k]->Identity();
        const size_t count = container->ChildCount();
        if (count == 0) return std::nullopt;
        const size_t hinted = hint ? std::min(HintedIndex(hint->path_, *container), count - 1) : 0;
        // Outwards from the hinted index: the page's edits move a node by a few places at most.
        PageNodePtr child;
        size_t index = 0;
        for (size_t distance = 0; !child && (distance <= hinted || hinted + distance < count); ++distance) {
            for (int side = 0; side < 2 && !child; ++side) {
                if (side == 0 ? hinted + distance >= count : distance == 0 || distance > hinted) continue;
                index = side == 0 ? hinted + distance : hinted - distance;
                PageNodePtr candidate = container->ChildAt(index);
                if (candidate && candidate->Identity() == wanted) child = std::move(candidate);
            }
        }
        if (!child) return std::nullopt;
        cursor.path_.push_back(Frame{container, index, count, child});
        container = std::move(child);
    }
    return cursor;
}

bool PlainTextCursor::AtEnd() const {
    return path_.size() == 1 && path_.front().index >= path_.front().count;
}

bool PlainTextCursor::AtTextAreaStart() const {
    return textArea_ && path_.size() == 1 && path_.front().index == 0 && textOffset_ == 0;
}

void PlainTextCursor::MoveBeforeContainer() {
    if (path_.size() < 2) return;
    path_.pop_back();
    textOffset_ = 0;
}

void PlainTextCursor::MoveAfterContainer() {
    if (path_.size() < 2) return;
    path_.pop_back();
    Frame& frame = path_.back();
    frame = MakeFrame(frame.node, frame.index + 1, frame.count);
    textOffset_ = 0;
}

int PlainTextCursor::Compare(const PlainTextCursor& other) const {
    size_t common = std::min(path_.size(), other.path_.size());
    for (size_t d = 0; d < common; ++d) {
        if (path_[d].index != other.path_[d].index) return path_[d].index < other.path_[d].index ? -1 : 1;
    }
    // Equal down to the shorter path: the shorter one stands before (or in the text of) the child the
    // longer one is inside.
    if (path_.size() != other.path_.size()) return path_.size() < other.path_.size() ? -1 : 1;
    if (textOffset_ != other.textOffset_) return textOffset_ < other.textOffset_ ? -1 : 1;
    return 0;
}

bool PlainTextCursor::AtSameChild(const PlainTextCursor& other) const {
    if (path_.size() != other.path_.size()) return false;
    for (size_t d = 0; d < path_.size(); ++d) {
        if (path_[d].index != other.path_[d].index) return false;
    }
    return true;
}

// Moves a cursor by one unit; the only code that changes a cursor's path.
class PlainTextStepper {
public:
    explicit PlainTextStepper(PlainTextCursor& cursor) : c_(cursor) {}

    static PlainTextUnit Peek(const PlainTextCursor& cursor) {
        if (cursor.AtEnd()) return PlainTextUnit::End;
        const PageNodePtr& child = cursor.path_.back().child;
        if (!child) return PlainTextUnit::ElementEnd;
        if (child->IsText()) return PlainTextUnit::Text;
        return IsEmptyElementTag(child->TagName()) ? PlainTextUnit::EmptyElement : PlainTextUnit::ElementStart;
    }

    int Step(int limit, std::u16string* out) {
        if (c_.AtEnd()) return 0;
        if (limit < 1) limit = 1;
        bool atStart = c_.AtTextAreaStart();
        const PageNodePtr child = c_.path_.back().child;  // a copy: entering it changes the path
        if (!child) {  // the end of an element
            Exit();
            return 0;
        }
        if (child->IsText()) return StepText(*child, limit, out);
        std::u16string tag = child->TagName();
        if (IsEmptyElementTag(tag)) {
            Advance();
            if (!EqualsIgnoreCase(tag, u"br")) return 0;
            const char16_t* chars = BreakCharacters(*child);
            if (out) out->append(chars);
            return static_cast<int>(Length(chars));
        }
        Enter(child);
        if (EqualsIgnoreCase(tag, u"p")) {
            if (atStart) return 0;
            if (out) out->append(u"\r\n");
            return 2;
        }
        if (EqualsIgnoreCase(AttributeOf(*child, u"class"), u"tabs")) {
            if (out) out->push_back(u'\t');
            SkipPastFirstEnd();
            return 1;
        }
        return 0;
    }

    // MoveForwardChars; the mark is made from the cursor right after the last unit that passed
    // characters: the step changed nothing above the element that unit lies in.
    bool Move(int n, int* passed, PlainTextMark* mark) {
        int done = 0;
        bool reached = true;
        while (done < n) {
            if (c_.AtEnd()) {
                reached = false;
                break;
            }
            if (!mark) {
                done += Step(std::min(n - done, kMaxStep), nullptr);
                continue;
            }
            const PlainTextCursor::Frame unit = c_.path_.back();
            const size_t depth = c_.path_.size();
            const int unitStart = done - static_cast<int>(c_.textOffset_);
            const int stepped = Step(std::min(n - done, kMaxStep), nullptr);
            if (stepped > 0) {
                PlainTextCursor before = c_;
                before.path_.resize(depth);
                before.path_.back() = unit;
                before.textOffset_ = 0;
                mark->before = std::move(before);
                mark->start = unitStart;
            }
            done += stepped;
        }
        if (passed) *passed = done;
        return reached;
    }

private:
    int StepText(const PageNode& text, int limit, std::u16string* out) {
        std::u16string chars = text.Text();
        size_t offset = std::min(c_.textOffset_, chars.size());
        size_t n = std::min(chars.size() - offset, static_cast<size_t>(limit));
        if (out) {
            for (size_t i = offset; i < offset + n; ++i) out->push_back(chars[i] == u'\u00A0' ? u' ' : chars[i]);
        }
        if (offset + n >= chars.size()) {
            Advance();
        } else {
            c_.textOffset_ = offset + n;
        }
        return static_cast<int>(n);
    }

    // On to the next child of the containing element.
    void Advance() {
        PlainTextCursor::Frame& frame = c_.path_.back();
        frame = PlainTextCursor::MakeFrame(frame.node, frame.index + 1, frame.count);
        c_.textOffset_ = 0;
    }

    void Enter(const PageNodePtr& element) {
        c_.path_.push_back(PlainTextCursor::MakeFrame(element, 0, element->ChildCount()));
        c_.textOffset_ = 0;
    }

    void Exit() {
        if (c_.path_.size() == 1) {
            // A child of the root the document could not give: the content ends there.
            PlainTextCursor::Frame& root = c_.path_.front();
            root.index = root.count;
            root.child = nullptr;
            c_.textOffset_ = 0;
            return;
        }
        c_.path_.pop_back();
        Advance();
    }

    // The content of a tab element is not text: move on until the first end of an element is passed.
    void SkipPastFirstEnd() {
        while (!c_.AtEnd()) {
            const PageNodePtr child = c_.path_.back().child;
            if (!child) {
                Exit();
                return;
            }
            if (child->IsText() || IsEmptyElementTag(child->TagName())) {
                Advance();
            } else {
                Enter(child);
            }
        }
    }

    PlainTextCursor& c_;
};

PlainTextUnit PeekPlainTextUnit(const PlainTextCursor& cursor) { return PlainTextStepper::Peek(cursor); }

int StepPlainText(PlainTextCursor& cursor, int limit, std::u16string* out) {
    return PlainTextStepper(cursor).Step(std::min(limit, kMaxStep), out);
}

bool MoveForwardChars(PlainTextCursor& cursor, int n, int* passed, PlainTextMark* mark) {
    return PlainTextStepper(cursor).Move(n, passed, mark);
}

std::u16string TextBetween(PlainTextCursor from, const PlainTextCursor& to) {
    std::u16string text;
    while (!from.AtEnd() && from.Compare(to) < 0) {
        int limit = kMaxStep;
        // A text step never runs past the target inside the same text run.
        if (from.AtSameChild(to) && to.TextOffset() > from.TextOffset()) {
            limit = static_cast<int>(std::min<size_t>(to.TextOffset() - from.TextOffset(), kMaxStep));
        }
        StepPlainText(from, limit, &text);
    }
    return text;
}

std::u16string ReadPlainText(const PageNodePtr& root, bool textArea) {
    if (!root) return std::u16string();
    return TextBetween(PlainTextCursor(root, textArea), PlainTextCursor::AtEndOf(root, textArea));
}

}  // namespace pl
