// The text of an "Internet Explorer_Server" window, through its document: the selection, and the first
// paragraph of a selection that is too long or cannot be copied.
#include <windows.h>
#include <mshtml.h>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/services/Log.h"
#include "common/services/WindowUtils.h"
#include "hook/HotkeyCapture.h"

namespace pl {

namespace {

// The largest run of text taken in one step of the walk.
const LONG kTextRunUnits = 1024;

ComPtr<IHTMLDocument2> DocumentOf(HWND target) {
    ComPtr<IHTMLDocument2> document;
    document.Attach(GetHtmlDocumentFromWindow(target));
    return document;
}

ComPtr<IHTMLSelectionObject> SelectionOf(IHTMLDocument2* document) {
    ComPtr<IHTMLSelectionObject> selection;
    if (document) document->get_selection(selection.Out());
    return selection;
}

ComPtr<IHTMLTxtRange> NewRange(IHTMLSelectionObject* selection) {
    ComPtr<IHTMLTxtRange> range;
    if (!selection) return range;
    ComPtr<IDispatch> created;
    if (SUCCEEDED(selection->createRange(created.Out())) && created) created.As(range);
    return range;
}

std::wstring TextOf(IHTMLTxtRange* range) {
    Bstr text;
    if (!range || FAILED(range->get_text(text.Out())) || !text.Get()) return std::wstring();
    return std::wstring(text.Get(), SysStringLen(text.Get()));
}

bool IsBlank(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n' && c != 0xA0) return false;
    }
    return true;
}

// A paragraph's element: the walk's text is one paragraph between the start and the end of these.
bool IsParagraphElement(IHTMLElement* element) {
    if (!element) return false;
    Bstr tag;
    if (FAILED(element->get_tagName(tag.Out())) || !tag.Get()) return false;
    return lstrcmpiW(tag.Get(), L"div") == 0 || lstrcmpiW(tag.Get(), L"p") == 0;
}

}  // namespace

std::wstring GetHtmlSelectionText(HWND target) {
    const ComPtr<IHTMLDocument2> document = DocumentOf(target);
    return TextOf(NewRange(SelectionOf(document.Get()).Get()).Get());
}

// The walk goes right from the selection's start in runs of at most 1024 units. Text runs of one
// paragraph are joined, and the range that will be selected runs from the first of them to the end of
// the last: the text returned and the part selected stay the same text, so the paste replaces exactly
// what went to the editor. (Keeping only the latest run, as a walk that moves its start with every run
// would, drops everything of a paragraph before its last inline element or before its last 1024 units.)
// The paragraph ends where a "div" or "p" begins or ends; blank text before it is not a paragraph.
std::wstring SelectHtmlParagraphText(HWND target) {
    const ComPtr<IHTMLDocument2> document = DocumentOf(target);
    const ComPtr<IHTMLSelectionObject> selection = SelectionOf(document.Get());
    const ComPtr<IHTMLTxtRange> whole = NewRange(selection.Get());
    const ComPtr<IHTMLTxtRange> chosen = NewRange(selection.Get());
    ComPtr<IMarkupServices> markup;
    if (!whole || !chosen || FAILED(document.As(markup)) || !markup) return std::wstring();
    if (TextOf(whole.Get()).empty()) {
        Bstr unit(L"textedit");
        VARIANT_BOOL expanded = VARIANT_FALSE;
        whole->expand(unit.Get(), &expanded);
    }
    ComPtr<IMarkupPointer> start, end, cursor, runStart;
    if (FAILED(markup->CreateMarkupPointer(start.Out())) || FAILED(markup->CreateMarkupPointer(end.Out())) ||
        FAILED(markup->CreateMarkupPointer(cursor.Out())) || FAILED(markup->CreateMarkupPointer(runStart.Out())) ||
        FAILED(markup->MovePointersToRange(whole.Get(), start.Get(), end.Get())) ||
        FAILED(cursor->MoveToPointer(start.Get()))) {
        return std::wstring();
    }
    BOOL done = FALSE;
    cursor->IsRightOfOrEqualTo(end.Get(), &done);

    std::wstring candidate;
    while (!done) {
        start->MoveToPointer(cursor.Get());
        MARKUP_CONTEXT_TYPE context = CONTEXT_TYPE_None;
        ComPtr<IHTMLElement> element;
        LONG units = kTextRunUnits;
        wchar_t buffer[kTextRunUnits + 1] = {};
        if (FAILED(cursor->Right(TRUE, &context, element.Out(), &units, buffer))) break;
        switch (context) {
        case CONTEXT_TYPE_None:  // the end of the document
            chosen->select();
            return candidate;
        case CONTEXT_TYPE_Text:
            if (units < 0) units = 0;
            if (units > kTextRunUnits) units = kTextRunUnits;
            if (candidate.empty()) runStart->MoveToPointer(start.Get());
            candidate.append(buffer, static_cast<size_t>(units));
            markup->MoveRangeToPointers(runStart.Get(), cursor.Get(), chosen.Get());
            break;
        case CONTEXT_TYPE_EnterScope:
        case CONTEXT_TYPE_ExitScope:
            if (!IsParagraphElement(element.Get())) break;
            if (!IsBlank(candidate)) {
                chosen->select();
                return candidate;
            }
            candidate.clear();
            cursor->IsRightOfOrEqualTo(end.Get(), &done);
            break;
        default:
            break;
        }
    }
    LogMessage(LogDebug, LogHook, L"No paragraph found in the selection of window %#x",
               static_cast<unsigned>(reinterpret_cast<UINT_PTR>(target)));
    return std::wstring();
}

}  // namespace pl
