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

PlainTextCursor::PlainTextCursor(PageNodePtr root, bool textArea) : textArea_(textArea) {
    path_.push_back(Frame{std::move(root), 0});
}

PlainTextCursor PlainTextCursor::AtEndOf(PageNodePtr root, bool textArea) {
    PlainTextCursor cursor(std::move(root), textArea);
    cursor.path_.front().index = cursor.Root() ? cursor.Root()->ChildCount() : 0;
    return cursor;
}

bool PlainTextCursor::AtEnd() const {
    return path_.size() == 1 && (!Root() || path_.front().index >= Root()->ChildCount());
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
    path_.back().index += 1;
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

    PlainTextUnit Peek() const {
        if (c_.AtEnd()) return PlainTextUnit::End;
        const auto& frame = c_.path_.back();
        PageNodePtr child = frame.node->ChildAt(frame.index);
        if (!child) return PlainTextUnit::ElementEnd;
        if (child->IsText()) return PlainTextUnit::Text;
        return IsEmptyElementTag(child->TagName()) ? PlainTextUnit::EmptyElement : PlainTextUnit::ElementStart;
    }

    int Step(int limit, std::u16string* out) {
        if (c_.AtEnd()) return 0;
        if (limit < 1) limit = 1;
        bool atStart = c_.AtTextAreaStart();
        auto& frame = c_.path_.back();
        PageNodePtr child = frame.node->ChildAt(frame.index);
        if (!child) {  // the end of an element
            Exit();
            return 0;
        }
        if (child->IsText()) return StepText(*child, limit, out);
        std::u16string tag = child->TagName();
        if (IsEmptyElementTag(tag)) {
            frame.index += 1;
            if (!EqualsIgnoreCase(tag, u"br")) return 0;
            const char16_t* chars = BreakCharacters(*child);
            if (out) out->append(chars);
            return static_cast<int>(Length(chars));
        }
        c_.path_.push_back(PlainTextCursor::Frame{child, 0});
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

private:
    int StepText(const PageNode& text, int limit, std::u16string* out) {
        auto& frame = c_.path_.back();
        std::u16string chars = text.Text();
        size_t offset = std::min(c_.textOffset_, chars.size());
        size_t n = std::min(chars.size() - offset, static_cast<size_t>(limit));
        if (out) {
            for (size_t i = offset; i < offset + n; ++i) out->push_back(chars[i] == u'\u00A0' ? u' ' : chars[i]);
        }
        if (offset + n >= chars.size()) {
            frame.index += 1;
            c_.textOffset_ = 0;
        } else {
            c_.textOffset_ = offset + n;
        }
        return static_cast<int>(n);
    }

    void Exit() {
        c_.path_.pop_back();
        c_.path_.back().index += 1;
        c_.textOffset_ = 0;
    }

    // The content of a tab element is not text: move on until the first end of an element is passed.
    void SkipPastFirstEnd() {
        while (!c_.AtEnd()) {
            auto& frame = c_.path_.back();
            PageNodePtr child = frame.node->ChildAt(frame.index);
            if (!child) {
                Exit();
                return;
            }
            c_.textOffset_ = 0;
            if (child->IsText() || IsEmptyElementTag(child->TagName())) {
                frame.index += 1;
            } else {
                c_.path_.push_back(PlainTextCursor::Frame{child, 0});
            }
        }
    }

    PlainTextCursor& c_;
};

PlainTextUnit PeekPlainTextUnit(const PlainTextCursor& cursor) {
    PlainTextCursor copy = cursor;
    return PlainTextStepper(copy).Peek();
}

int StepPlainText(PlainTextCursor& cursor, int limit, std::u16string* out) {
    return PlainTextStepper(cursor).Step(std::min(limit, kMaxStep), out);
}

bool MoveForwardChars(PlainTextCursor& cursor, int n, int* passed) {
    int done = 0;
    bool reached = true;
    while (done < n) {
        if (cursor.AtEnd()) {
            reached = false;
            break;
        }
        done += StepPlainText(cursor, std::min(n - done, kMaxStep));
    }
    if (passed) *passed = done;
    return reached;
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
