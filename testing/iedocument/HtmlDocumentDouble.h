#pragma once
// A stand-in for the document of an Internet Explorer window, which Wine cannot show: what the hook
// library and the text document handler use of MSHTML, over a small markup of paragraphs and inline
// elements, and nothing more. The document gives its selection and text ranges (text, "textedit"
// expansion, select), the markup services (pointers walked to the right in text runs and element
// scopes, ranges set from pointers), and the paste command (OLECMDID_PASTE: the clipboard's text
// replaces the selection). It marshals itself by pointer within its process, so that WM_HTML_GETOBJECT
// hands it out through LresultFromObject and ObjectFromLresult as the browser's document is handed out.
//
// The markup is written as "<p>First <b>bold</b> part.</p><div>Second.</div>": an element is a start tag
// and its end tag; everything else is text.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace pltest {

struct MarkupToken {
    enum Kind { Enter, Exit, Text } kind;
    std::wstring value;  // the tag name (lower case) or the text
};

// A place in the markup: before token `token`, or `offset` units into a text token.
struct MarkupPosition {
    size_t token = 0;
    size_t offset = 0;
};

class MarkupModel {
public:
    void Parse(const std::wstring& markup);
    std::wstring Markup() const;
    std::wstring PlainText() const;

    // The place of a text offset (inside or at the end of the text run that holds it).
    MarkupPosition PositionOfText(size_t offset) const;
    size_t TextOffsetOf(MarkupPosition position) const;
    // -1, 0, 1 as a is left of, at, right of b.
    int Compare(MarkupPosition a, MarkupPosition b) const;
    // One step to the right: 0 the end, 1 a text run (at most maxUnits, into text), 2 an element's start,
    // 3 an element's end (tag: its name; token: its start token).
    int Step(MarkupPosition& position, size_t maxUnits, std::wstring& text, std::wstring& tag, size_t& token) const;
    // The innermost element around the position: its start token, or -1 outside every element.
    long EnclosingElement(MarkupPosition position) const;
    const std::wstring& TagOf(size_t token) const { return tokens_[token].value; }

    // The text between two text offsets becomes replacement.
    void Replace(size_t start, size_t end, const std::wstring& replacement);

    size_t selectionStart = 0;
    size_t selectionEnd = 0;
    int pastes = 0;  // OLECMDID_PASTE commands carried out

private:
    MarkupPosition Normal(MarkupPosition position) const;
    std::vector<MarkupToken> tokens_;
};

// The document (IHTMLDocument2, IMarkupServices, IOleCommandTarget, IMarshal) over a model; the caller
// holds the returned reference.
IUnknown* CreateHtmlDocumentDouble(std::shared_ptr<MarkupModel> model);

// The class that unmarshals the document in its process, registered for the calling thread's apartment
// (CoRegisterClassObject); the cookie for CoRevokeClassObject, or 0 when it failed.
DWORD RegisterHtmlDocumentUnmarshaler();

}  // namespace pltest
