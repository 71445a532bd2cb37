#pragma once
// How the editor reads its page back as plain text. A cursor moves through the content of one element
// (normally the text area "plArea") unit by unit, the way a markup pointer moves to the right: a run of
// text, the start of an element, the end of an element, or an element without content. Each unit maps
// to characters:
//
//   text                                the text itself, every U+00A0 read as a space
//   <br cr="rn"> / "r" / "n"            CR LF / CR / LF
//   <br cr="r7"> / "b" / "c"            U+0007 / U+000B / U+000C
//   any other br or element without content, the start of any other element, any end: nothing
//   start of a <p>                      CR LF, except at the very start of the text area
//   start of an element of class tabs   TAB; its content up to the first end of an element is skipped
//
// Tag names and attribute values compare without regard to case. Positions are counts of UTF-16 units
// of that plain text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/pagemodel/PageDom.h"

namespace pl {

// A cursor is a snapshot of the tree: it keeps the child count of each element it stands in and the
// child it stands before, fetched once, so that each step asks the document for one node. After the
// document has changed, make a new cursor (a walk finds its place again with Before).
class PlainTextCursor {
public:
    // A cursor at the start of root's content. textArea: root is the text area itself (a paragraph at
    // its very start adds no line break).
    PlainTextCursor(PageNodePtr root, bool textArea);
    static PlainTextCursor AtEndOf(PageNodePtr root, bool textArea);
    // A cursor directly before node, found through its parents up to root. hint (optional): a cursor
    // that stood before it earlier; its child indexes are tried first, so a node that moved by a few
    // places is found by looking at a few children. Empty when node is not inside root or the document
    // cannot tell its parents.
    static std::optional<PlainTextCursor> Before(const PageNodePtr& root, bool textArea, const PageNodePtr& node,
                                                 const PlainTextCursor* hint);

    bool AtEnd() const;            // at the end of the root's content
    bool AtTextAreaStart() const;  // at the very start of the text area's content
    // The element that directly contains the cursor, and where in it the cursor stands: before its
    // child ChildIndex() (ChildIndex() == ChildCount() at its end), TextOffset() units into that child
    // when the child is text.
    const PageNodePtr& Container() const { return path_.back().node; }
    size_t ChildIndex() const { return path_.back().index; }
    const PageNodePtr& Child() const { return path_.back().child; }  // null at the container's end
    size_t TextOffset() const { return textOffset_; }
    size_t Depth() const { return path_.size(); }  // 1 directly inside the root
    const PageNodePtr& Root() const { return path_.front().node; }

    // Moves out of the containing element, before its start tag or after its end tag. Nothing happens
    // directly inside the root.
    void MoveBeforeContainer();
    void MoveAfterContainer();

    // Document order of two cursors over the same root: negative, 0 or positive.
    int Compare(const PlainTextCursor& other) const;
    // Both stand before, or in the text of, the same child of the same element.
    bool AtSameChild(const PlainTextCursor& other) const;
    bool operator==(const PlainTextCursor& other) const { return Compare(other) == 0; }

private:
    friend class PlainTextStepper;
    struct Frame {
        PageNodePtr node;
        size_t index;
        size_t count;       // node's children, counted when the cursor entered it
        PageNodePtr child;  // child index of node; null at the end (or when the document failed to give it)
    };
    static Frame MakeFrame(PageNodePtr node, size_t index, size_t count);
    PlainTextCursor() = default;

    std::vector<Frame> path_;
    size_t textOffset_ = 0;
    bool textArea_ = false;
};

enum class PlainTextUnit { End, Text, ElementStart, EmptyElement, ElementEnd };

// The kind of unit the cursor would cross next, without moving it.
PlainTextUnit PeekPlainTextUnit(const PlainTextCursor& cursor);

// One move to the right over at most limit characters of text (or over one element unit). Returns the
// number of plain-text characters passed and appends them to out when it is given. At the end of the
// root the cursor does not move and 0 is returned.
int StepPlainText(PlainTextCursor& cursor, int limit, std::u16string* out = nullptr);

// Where the last unit that passed characters began: a cursor before its node (a text run, a "br", a
// "p" or a tab element) and the characters from the start of the move to that node's start (negative
// when the move began inside that text run).
struct PlainTextMark {
    std::optional<PlainTextCursor> before;
    int start = 0;
};

// Moves the cursor until n characters are passed (units of at most 1024). False when the end of the
// root came first. passed (optional) receives the characters actually passed, which can exceed n by
// one when a CR LF break straddles the target. mark (optional) is set when the move passed characters
// and left as it was otherwise.
bool MoveForwardChars(PlainTextCursor& cursor, int n, int* passed = nullptr, PlainTextMark* mark = nullptr);

// The plain text from one cursor up to another over the same root.
std::u16string TextBetween(PlainTextCursor from, const PlainTextCursor& to);

// The plain text of an element's whole content.
std::u16string ReadPlainText(const PageNodePtr& root, bool textArea);

// Helpers shared with the page model.
bool EqualsIgnoreCase(const std::u16string& a, const char16_t* b);
bool IsElementTag(const PageNode& node, const char16_t* tag);
std::u16string AttributeOf(const PageNode& node, const char16_t* name);

}  // namespace pl
