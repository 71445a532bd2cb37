#pragma once
// How the editor window reaches the inside of its page: the page model's document interface over the
// current document, the text area "plArea", the element behind a script's element object, and the
// text-range object that the page functions receive for a word or a phrase.
//
// On Windows the default access works over the browser's document (MshtmlPageAccess.cpp). Tests that
// run the window on a fake browser put in an access over an in-memory document instead.

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <memory>

#include "engine/pagemodel/EditorPageModel.h"
#include "engine/pagemodel/PageDom.h"

namespace pl {

class EditorPageAccess {
public:
    virtual ~EditorPageAccess() = default;

    virtual PageDocument& Document() = 0;
    // The text area, or null when the page has none.
    virtual PageNodePtr TextArea() = 0;
    // The node behind an element object the page handed over; null when it is not one of the page's.
    virtual PageNodePtr NodeOfElement(IDispatch* element) = 0;
    // A text-range object covering range, for a page function's argument (VT_EMPTY when none can be
    // made; the page still receives the call).
    virtual void MakeTextRange(const PageTextRange& range, VARIANT* out) = 0;
};

// Makes the access for a document; null when the document offers none.
using EditorPageAccessFactory = std::function<std::unique_ptr<EditorPageAccess>(IDispatch* document)>;

// The access every editor window uses from now on; an empty factory restores the browser's. Returns the
// factory it replaces. Set it on the editor's thread.
EditorPageAccessFactory SetEditorPageAccessFactory(EditorPageAccessFactory factory);
std::unique_ptr<EditorPageAccess> CreateEditorPageAccess(IDispatch* document);

// The access over a browser document (IHTMLDocument3, IHTMLDOMNode, IMarkupServices).
std::unique_ptr<EditorPageAccess> CreateMshtmlPageAccess(IDispatch* document);

}  // namespace pl
