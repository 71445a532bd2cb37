// The floating button's search for the field of an Internet Explorer page, on a layout double of the
// page (Wine has no MSHTML): text areas, editable elements and their inherited editability, the design
// mode, frames with and without a document or a window, frames nested without end, the caret, and the
// field's rectangle through frames and scrolled boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/floatbutton/FloatButtonElementSearch.h"
#include "common/framework/ComPtr.h"
#include "testing/iedocument/PageLayoutDouble.h"

namespace pl {
namespace {

using pltest::LayoutBox;
using pltest::LayoutPage;

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

ComPtr<IHTMLDocument2> DocumentOf(const std::shared_ptr<LayoutPage>& page) {
    return ComPtr<IHTMLDocument2>::Adopt(pltest::CreatePageLayoutDouble(page));
}

// The boxes of a case differ in width: the width of the element found names it ("" for none).
std::wstring WidthOf(const EditableElement& found) {
    if (!found.element) return L"";
    LONG width = 0;
    found.element->get_offsetWidth(&width);
    return std::to_wstring(width);
}

TEST(FloatButtonElementSearch, FindsTheFieldUnderThePoint) {
    auto page = std::make_shared<LayoutPage>();
    LayoutBox& form = page->body->Add(L"div", 10, 10, 900, 500);
    form.Add(L"textarea", 100, 50, 301, 40);
    LayoutBox& editor = form.Add(L"div", 100, 200, 302, 100);
    editor.contentEditable = L"true";
    editor.Add(L"span", 10, 10, 50, 20);  // inherits
    LayoutBox& locked = form.Add(L"div", 500, 200, 303, 100);
    locked.contentEditable = L"false";
    form.Add(L"div", 100, 350, 304, 50);  // plain, in a form that is not editable
    const ComPtr<IHTMLDocument2> document = DocumentOf(page);

    struct Case {
        const char* what;
        POINT point;
        std::wstring width;  // of the box found; "" none
        RECT rect;
    };
    const Case cases[] = {
        {"a text area", {150, 70}, L"301", {110, 60, 411, 100}},
        {"an editable element", {150, 250}, L"302", {110, 210, 412, 310}},
        {"a child that inherits the editability", {125, 225}, L"302", {110, 210, 412, 310}},
        {"an element made not editable", {600, 250}, L"", {}},
        {"an element nobody made editable", {150, 380}, L"", {}},
        {"outside every element: the body", {20000, 20000}, L"10000", {0, 0, 10000, 10000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditableElement found;
        ASSERT_TRUE(FindEditableElement(document.Get(), c.point, found));
        EXPECT_EQ(WidthOf(found), c.width);
        EXPECT_TRUE(found.frames.empty());
        if (found.element) {
            const RECT rect = GetActiveElementRect(found);
            EXPECT_TRUE(EqualRect(&rect, &c.rect)) << Describe(rect);
        }
    }

    // In design mode the whole body is the field.
    page->designMode = L"On";
    EditableElement found;
    ASSERT_TRUE(FindEditableElement(document.Get(), POINT{600, 250}, found));
    EXPECT_EQ(WidthOf(found), L"10000");
}

TEST(FloatButtonElementSearch, CaretGivesThePointAndNoCaretNoSearch) {
    auto page = std::make_shared<LayoutPage>();
    page->body->Add(L"textarea", 100, 50, 301, 40);
    const ComPtr<IHTMLDocument2> document = DocumentOf(page);
    EditableElement found;
    EXPECT_FALSE(FindEditableElement(document.Get(), POINT{0, 0}, found));
    EXPECT_FALSE(found.element);
    page->hasCaret = true;
    page->caret = {120, 60};
    ASSERT_TRUE(FindEditableElement(document.Get(), POINT{0, 0}, found));
    EXPECT_EQ(WidthOf(found), L"301");
    EXPECT_FALSE(FindEditableElement(nullptr, POINT{5, 5}, found));
}

// Frames: the search goes into the frame's document at the same point; the rectangle adds the frames'
// places and takes off every scroll on the way.
TEST(FloatButtonElementSearch, FollowsFramesAndTheirScroll) {
    auto inner = std::make_shared<LayoutPage>();
    LayoutBox& list = inner->body->Add(L"div", 0, 0, 390, 190);
    list.scrollTop = 30;
    list.Add(L"textarea", 10, 40, 101, 20);  // shown at 10, 10 in the frame
    auto page = std::make_shared<LayoutPage>();
    page->root.scrollTop = 100;  // the top page is scrolled
    LayoutBox& frame = page->body->Add(L"iframe", 5, 105, 400, 200);  // shown at 5, 5
    frame.frameDocument = inner;
    const ComPtr<IHTMLDocument2> document = DocumentOf(page);

    EditableElement found;
    ASSERT_TRUE(FindEditableElement(document.Get(), POINT{20, 20}, found));
    EXPECT_EQ(WidthOf(found), L"101");
    ASSERT_EQ(found.frames.size(), 1u);
    const RECT rect = GetActiveElementRect(found);
    const RECT expected = {15, 15, 116, 35};
    EXPECT_TRUE(EqualRect(&rect, &expected)) << Describe(rect);

    // A frame whose window gives no document is the field itself; one without a window ends the search.
    frame.frameDocument = nullptr;
    ASSERT_TRUE(FindEditableElement(document.Get(), POINT{20, 20}, found));
    EXPECT_EQ(WidthOf(found), L"400");
    EXPECT_TRUE(found.frames.empty());
    frame.frameWindow = false;
    EXPECT_FALSE(FindEditableElement(document.Get(), POINT{20, 20}, found));
}

// A page whose frame holds the page itself again: the search stops at its depth and ends.
TEST(FloatButtonElementSearch, FramesNestedWithoutEndStopAtTheBound) {
    auto page = std::make_shared<LayoutPage>();
    LayoutBox& frame = page->body->Add(L"iframe", 1, 1, 400, 200);
    frame.frameDocument = page;
    const ComPtr<IHTMLDocument2> document = DocumentOf(page);
    EditableElement found;
    ASSERT_TRUE(FindEditableElement(document.Get(), POINT{20, 20}, found));
    EXPECT_EQ(found.frames.size(), kMaxFrameDepth);
    EXPECT_EQ(WidthOf(found), L"400");
    const RECT rect = GetActiveElementRect(found);
    const LONG at = static_cast<LONG>(kMaxFrameDepth) + 1;  // each frame one pixel further in
    const RECT expected = {at, at, at + 400, at + 200};
    EXPECT_TRUE(EqualRect(&rect, &expected)) << Describe(rect);
    frame.frameDocument = nullptr;  // the page no longer holds itself
}

}  // namespace
}  // namespace pl
