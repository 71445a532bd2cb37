#include "common/floatbutton/FloatButtonElementSearch.h"

#include <string>


namespace pl {

namespace {

std::wstring AttributeText(IHTMLElement* element, const wchar_t* name) {
    VARIANT value;
    VariantInit(&value);
    BSTR attribute = SysAllocString(name);
    std::wstring text;
    if (attribute && SUCCEEDED(element->getAttribute(attribute, 0, &value)) && V_VT(&value) == VT_BSTR && V_BSTR(&value)) {
        text = V_BSTR(&value);
    }
    SysFreeString(attribute);
    VariantClear(&value);
    return text;
}

ComPtr<IHTMLElement> ElementAt(IHTMLDocument2* document, POINT point) {
    ComPtr<IHTMLElement> element;
    if (FAILED(document->elementFromPoint(point.x, point.y, element.Out()))) element.Reset();
    return element;
}

ComPtr<IHTMLElement> BodyOf(IHTMLDocument2* document) {
    ComPtr<IHTMLElement> body;
    if (FAILED(document->get_body(body.Out()))) body.Reset();
    return body;
}

bool DesignModeOn(IHTMLDocument2* document) {
    BSTR mode = nullptr;
    const bool on = SUCCEEDED(document->get_designMode(&mode)) && mode && _wcsicmp(mode, L"On") == 0;
    SysFreeString(mode);
    return on;
}

bool CaretPoint(IHTMLDocument2* document, POINT& point) {
    ComPtr<IDisplayServices> display;
    if (FAILED(document->QueryInterface(__uuidof(IDisplayServices), display.OutVoid())) || !display) return false;
    ComPtr<IHTMLCaret> caret;
    if (FAILED(display->GetCaret(caret.Out())) || !caret) return false;
    return SUCCEEDED(caret->GetLocation(&point, TRUE));
}

POINT ScrollOf(IHTMLElement* element) {
    POINT scroll = {0, 0};
    ComPtr<IHTMLElement2> scrolled;
    if (element && SUCCEEDED(element->QueryInterface(IID_IHTMLElement2, scrolled.OutVoid())) && scrolled) {
        long x = 0, y = 0;
        if (SUCCEEDED(scrolled->get_scrollLeft(&x))) scroll.x = x;
        if (SUCCEEDED(scrolled->get_scrollTop(&y))) scroll.y = y;
    }
    return scroll;
}

bool SameObject(IUnknown* a, IUnknown* b) {
    ComPtr<IUnknown> ua, ub;
    if (!a || !b) return false;
    a->QueryInterface(IID_IUnknown, ua.OutVoid());
    b->QueryInterface(IID_IUnknown, ub.OutVoid());
    return ua.Get() && ua.Get() == ub.Get();
}

// The sum over the element and its chain of offset parents of offset minus scroll. The chain is
// bounded too: a parent that is the element again ends it, and so does an absurdly long chain.
POINT PagePosition(IHTMLElement* start) {
    POINT position = {0, 0};
    ComPtr<IHTMLElement> element(start);
    for (int depth = 0; element && depth < 1000; ++depth) {
        long left = 0, top = 0;
        element->get_offsetLeft(&left);
        element->get_offsetTop(&top);
        const POINT scroll = ScrollOf(element.Get());
        position.x += left - scroll.x;
        position.y += top - scroll.y;
        ComPtr<IHTMLElement> parent;
        if (FAILED(element->get_offsetParent(parent.Out())) || !parent || SameObject(parent.Get(), element.Get())) break;
        element = parent;
    }
    return position;
}

}  // namespace

bool FindEditableElement(IHTMLDocument2* top, POINT point, EditableElement& found) {
    found.element.Reset();
    found.frames.clear();
    found.document = ComPtr<IHTMLDocument2>(top);
    if (!top) return false;
    if (point.x == 0 && point.y == 0 && !CaretPoint(top, point)) return false;

    ComPtr<IHTMLDocument2> document(top);
    ComPtr<IHTMLElement> element = ElementAt(document.Get(), point);
    for (;;) {
        ComPtr<IHTMLFrameBase2> frame;
        if (element && SUCCEEDED(element->QueryInterface(IID_IHTMLFrameBase2, frame.OutVoid())) && frame) {
            ComPtr<IHTMLWindow2> window;
            if (FAILED(frame->get_contentWindow(window.Out())) || !window) return false;
            ComPtr<IHTMLDocument2> inner;
            if (FAILED(window->get_document(inner.Out())) || !inner || found.frames.size() >= kMaxFrameDepth) {
                found.element = element;
                return true;
            }
            found.frames.push_back(element);
            document = inner;
            element = ElementAt(document.Get(), point);
            continue;
        }
        if (!element) {
            found.element = BodyOf(document.Get());
            return static_cast<bool>(found.element);
        }
        if (DesignModeOn(document.Get())) {
            found.element = BodyOf(document.Get());
            return true;
        }
        ComPtr<IHTMLTextAreaElement> textArea;
        if (SUCCEEDED(element->QueryInterface(IID_IHTMLTextAreaElement, textArea.OutVoid())) && textArea) {
            found.element = element;
            return true;
        }
        std::wstring editable = AttributeText(element.Get(), L"contentEditable");
        while (_wcsicmp(editable.c_str(), L"inherit") == 0) {
            ComPtr<IHTMLElement> parent;
            if (FAILED(element->get_parentElement(parent.Out())) || !parent) break;
            element = parent;
            editable = AttributeText(element.Get(), L"contentEditable");
        }
        if (_wcsicmp(editable.c_str(), L"true") == 0) found.element = element;
        return true;
    }
}

RECT GetActiveElementRect(const EditableElement& found) {
    RECT rect = {0, 0, 0, 0};
    if (!found.element) return rect;
    POINT origin = {0, 0};
    ComPtr<IHTMLDocument3> document3;
    if (found.document && SUCCEEDED(found.document->QueryInterface(IID_IHTMLDocument3, document3.OutVoid())) &&
        document3) {
        ComPtr<IHTMLElement> root;
        if (SUCCEEDED(document3->get_documentElement(root.Out())) && root) {
            const POINT scroll = ScrollOf(root.Get());
            origin.x -= scroll.x;
            origin.y -= scroll.y;
        }
    }
    for (const ComPtr<IHTMLElement>& frame : found.frames) {
        const POINT at = PagePosition(frame.Get());
        origin.x += at.x;
        origin.y += at.y;
    }
    const POINT position = PagePosition(found.element.Get());
    long width = 0, height = 0;
    found.element->get_offsetWidth(&width);
    found.element->get_offsetHeight(&height);
    // The page position took the element's own scroll off; its box does not move with its content.
    const POINT scroll = ScrollOf(found.element.Get());
    rect.left = origin.x + position.x + scroll.x;
    rect.top = origin.y + position.y + scroll.y;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

}  // namespace pl
