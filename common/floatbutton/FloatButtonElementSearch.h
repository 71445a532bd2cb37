#pragma once
// The field of an Internet Explorer page that the floating button serves: the editable element under
// the caret (or under a point the user clicked), searched through the frames that contain it, and its
// rectangle in the page window's client coordinates.
//
// A page may nest frames at the same point without end (a frame whose document holds a frame again,
// however it was built): the search follows at most kMaxFrameDepth frames and then takes the innermost
// frame element it reached as the field, so that it always ends.
//
// Runs on the thread of the page's window (the documents are that thread's objects).

#include <windows.h>
#include <mshtml.h>

#include <cstddef>
#include <vector>

#include "common/framework/ComPtr.h"

namespace pl {

constexpr size_t kMaxFrameDepth = 8;

struct EditableElement {
    ComPtr<IHTMLDocument2> document;           // the top document searched
    ComPtr<IHTMLElement> element;              // the edited element; null when there is none
    std::vector<ComPtr<IHTMLElement>> frames;  // the frame elements around its document, outermost first
};

// Searches document at point (window coordinates of the page window; (0, 0): the caret's place).
// True when it could look (the element may still be null); false without a caret or a frame window.
bool FindEditableElement(IHTMLDocument2* document, POINT point, EditableElement& found);

// The edited element's rectangle in the page window's client coordinates (found must hold an element).
RECT GetActiveElementRect(const EditableElement& found);

}  // namespace pl
