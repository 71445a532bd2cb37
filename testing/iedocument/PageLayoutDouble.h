#pragma once
// A stand-in for the layout of an Internet Explorer page, for the floating button's search of the field
// under the caret or a point: boxes at offsets inside their parent boxes (every box is its children's
// offset parent), scrolled boxes, text areas, elements with a contentEditable value, the page's design
// mode, its caret, and frames whose content window holds another such page (or no document, or no
// window at all). A frame may hold its own page again, as a page that nests frames without end does.
//
// Coordinates: a box's place in its document's client area is the sum of the offsets of it and its
// ancestors, less the scroll of its ancestors and of the document element.

#include <windows.h>
#include <mshtml.h>

#include <memory>
#include <string>
#include <vector>

namespace pltest {

struct LayoutPage;

struct LayoutBox {
    std::wstring tag = L"div";  // "textarea" and "iframe" answer as those elements
    long left = 0, top = 0, width = 0, height = 0;
    long scrollLeft = 0, scrollTop = 0;
    std::wstring contentEditable = L"inherit";
    // A frame: its content window (false: none) and that window's document (null: none).
    bool frameWindow = true;
    std::shared_ptr<LayoutPage> frameDocument;
    std::vector<std::unique_ptr<LayoutBox>> children;
    LayoutBox* parent = nullptr;

    // A new child box at (left, top) of this one, of that size.
    LayoutBox& Add(const std::wstring& tag, long left, long top, long width, long height);
};

struct LayoutPage {
    LayoutPage();
    LayoutBox root;   // the document element ("html"): its scroll is the page's
    LayoutBox* body;  // the root's one child
    std::wstring designMode = L"Off";
    bool hasCaret = false;
    POINT caret = {0, 0};  // client coordinates
};

// The page's document (IHTMLDocument2, IHTMLDocument3, IDisplayServices); the caller holds the reference.
IHTMLDocument2* CreatePageLayoutDouble(std::shared_ptr<LayoutPage> page);

}  // namespace pltest
