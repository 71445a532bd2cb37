// The page model's document interface over the browser's document: nodes are IHTMLDOMNode objects,
// attributes and texts come from IHTMLElement, and a word's or phrase's text range is made with the
// document's markup services from the two cursors of the walk.
#include <mshtml.h>

#include "common/framework/ComHolders.h"
#include "common/framework/ComPtr.h"
#include "common/services/Log.h"
#include "common/win/WideText.h"
#include "engine/editor/EditorPageAccess.h"
#include "engine/pagemodel/PlainText.h"

namespace pl {

namespace {

const LONG kTextNodeType = 3;

Bstr ToBstr(const std::u16string& text) { return Bstr(ToWide(text)); }

template <class Interface>
ComPtr<Interface> QueryAs(IUnknown* object, REFIID iid) {
    ComPtr<Interface> result;
    if (object) object->QueryInterface(iid, reinterpret_cast<void**>(result.Out()));
    return result;
}

class MshtmlNode : public PageNode {
public:
    explicit MshtmlNode(ComPtr<IHTMLDOMNode> node) : node_(std::move(node)) {
        LONG type = 0;
        if (SUCCEEDED(node_->get_nodeType(&type))) isText_ = type == kTextNodeType;
        element_ = QueryAs<IHTMLElement>(node_.Get(), IID_IHTMLElement);
    }

    IHTMLDOMNode* Node() const { return node_.Get(); }
    IHTMLElement* Element() const { return element_.Get(); }

    bool IsText() const override { return isText_; }

    std::u16string Text() const override {
        if (!isText_) return std::u16string();
        ComPtr<IHTMLDOMTextNode> text = QueryAs<IHTMLDOMTextNode>(node_.Get(), IID_IHTMLDOMTextNode);
        Bstr data;
        if (text) text->get_data(data.Out());
        return ToU16(data.ToString());
    }

    std::u16string TagName() const override {
        if (isText_ || !element_) return std::u16string();
        Bstr tag;
        element_->get_tagName(tag.Out());
        return ToU16(tag.ToString());
    }

    bool GetAttribute(const std::u16string& name, std::u16string* value) const override {
        if (!element_) return false;
        Bstr text;
        if (name == u"id") {
            element_->get_id(text.Out());
        } else if (name == u"class") {
            element_->get_className(text.Out());
        } else {
            Bstr attributeName = ToBstr(name);
            Variant answer;
            // 2: the value as a string
            if (FAILED(element_->getAttribute(attributeName.Get(), 2, answer.Out())) || answer.Type() != VT_BSTR) {
                return false;
            }
            if (value) *value = ToU16(BstrText(V_BSTR(&answer.Get())));
            return true;
        }
        if (text.Length() == 0) return false;
        if (value) *value = ToU16(text.ToString());
        return true;
    }

    std::u16string InnerText() const override {
        if (!element_) return std::u16string();
        Bstr text;
        element_->get_innerText(text.Out());
        return ToU16(text.ToString());
    }

    size_t ChildCount() const override {
        ComPtr<IHTMLDOMChildrenCollection> children = Children();
        LONG length = 0;
        if (children) children->get_length(&length);
        return length > 0 ? static_cast<size_t>(length) : 0;
    }

    PageNodePtr ChildAt(size_t index) const override {
        ComPtr<IHTMLDOMChildrenCollection> children = Children();
        ComPtr<IDispatch> item;
        if (!children || FAILED(children->item(static_cast<LONG>(index), item.Out())) || !item) return nullptr;
        ComPtr<IHTMLDOMNode> child = QueryAs<IHTMLDOMNode>(item.Get(), IID_IHTMLDOMNode);
        return child ? std::make_shared<MshtmlNode>(child) : nullptr;
    }

    PageNodePtr Parent() const override {
        ComPtr<IHTMLDOMNode> parent;
        if (FAILED(node_->get_parentNode(parent.Out())) || !parent) return nullptr;
        return std::make_shared<MshtmlNode>(parent);
    }

    // COM identity: every handle of one node gives the same IUnknown while one of them holds it.
    const void* Identity() const override {
        if (!identity_) node_->QueryInterface(IID_IUnknown, identity_.OutVoid());
        return identity_ ? static_cast<const void*>(identity_.Get()) : this;
    }

private:
    ComPtr<IHTMLDOMChildrenCollection> Children() const {
        ComPtr<IDispatch> collection;
        if (FAILED(node_->get_childNodes(collection.Out())) || !collection) return nullptr;
        return QueryAs<IHTMLDOMChildrenCollection>(collection.Get(), IID_IHTMLDOMChildrenCollection);
    }

    ComPtr<IHTMLDOMNode> node_;
    ComPtr<IHTMLElement> element_;
    mutable ComPtr<IUnknown> identity_;
    bool isText_ = false;
};

IHTMLElement* ElementOf(const PageNodePtr& node) {
    const MshtmlNode* mshtml = dynamic_cast<const MshtmlNode*>(node.get());
    return mshtml ? mshtml->Element() : nullptr;
}

class MshtmlPageAccess : public EditorPageAccess, public PageDocument {
public:
    explicit MshtmlPageAccess(ComPtr<IHTMLDocument3> document) : document_(std::move(document)) {}

    PageDocument& Document() override { return *this; }
    PageNodePtr TextArea() override { return ElementById(u"plArea"); }

    PageNodePtr NodeOfElement(IDispatch* element) override {
        ComPtr<IHTMLDOMNode> node = QueryAs<IHTMLDOMNode>(element, IID_IHTMLDOMNode);
        return node ? std::make_shared<MshtmlNode>(node) : nullptr;
    }

    void MakeTextRange(const PageTextRange& range, VARIANT* out) override {
        VariantInit(out);
        ComPtr<IHTMLDocument2> document2 = QueryAs<IHTMLDocument2>(document_.Get(), IID_IHTMLDocument2);
        ComPtr<IMarkupServices> markup = QueryAs<IMarkupServices>(document_.Get(), __uuidof(IMarkupServices));
        ComPtr<IHTMLElement> body;
        if (!document2 || !markup || FAILED(document2->get_body(body.Out())) || !body) return;
        ComPtr<IHTMLBodyElement> bodyElement = QueryAs<IHTMLBodyElement>(body.Get(), IID_IHTMLBodyElement);
        ComPtr<IHTMLTxtRange> textRange;
        if (!bodyElement || FAILED(bodyElement->createTextRange(textRange.Out())) || !textRange) return;
        ComPtr<IMarkupPointer> start, end;
        if (FAILED(markup->CreateMarkupPointer(start.Out())) || FAILED(markup->CreateMarkupPointer(end.Out()))) return;
        if (!PlacePointer(range.start, start.Get()) || !PlacePointer(range.end, end.Get())) return;
        if (FAILED(markup->MoveRangeToPointers(start.Get(), end.Get(), textRange.Get()))) {
            LogMessage(LogWarning, LogScript, L"[MainHtml] Could not move a text range to the walk's pointers");
            return;
        }
        V_VT(out) = VT_DISPATCH;
        V_DISPATCH(out) = textRange.Detach();
    }

    // PageDocument
    PageNodePtr ElementById(const std::u16string& id) override {
        Bstr name = ToBstr(id);
        ComPtr<IHTMLElement> element;
        if (FAILED(document_->getElementById(name.Get(), element.Out())) || !element) return nullptr;
        ComPtr<IHTMLDOMNode> node = QueryAs<IHTMLDOMNode>(element.Get(), IID_IHTMLDOMNode);
        return node ? std::make_shared<MshtmlNode>(node) : nullptr;
    }

    bool SetElementId(const PageNodePtr& element, const std::u16string& id) override {
        IHTMLElement* target = ElementOf(element);
        Bstr value = ToBstr(id);
        return target && SUCCEEDED(target->put_id(value.Get()));
    }

    bool SetInnerHtml(const PageNodePtr& element, const std::u16string& html) override {
        IHTMLElement* target = ElementOf(element);
        Bstr value = ToBstr(html);
        return target && SUCCEEDED(target->put_innerHTML(value.Get()));
    }

    bool InsertHtmlBeforeBegin(const PageNodePtr& element, const std::u16string& html) override {
        IHTMLElement* target = ElementOf(element);
        Bstr where(L"beforeBegin");
        Bstr value = ToBstr(html);
        return target && SUCCEEDED(target->insertAdjacentHTML(where.Get(), value.Get()));
    }

private:
    // A markup pointer where the cursor stands: before an element child, at the container's end, or
    // some characters into a run of text (adjacent text nodes are one run for a markup pointer).
    static bool PlacePointer(const PlainTextCursor& cursor, IMarkupPointer* pointer) {
        IHTMLElement* container = ElementOf(cursor.Container());
        if (!container) return false;
        const size_t index = cursor.ChildIndex();
        const size_t count = cursor.Container()->ChildCount();
        if (index >= count) return SUCCEEDED(pointer->MoveAdjacentToElement(container, ELEM_ADJ_BeforeEnd));
        PageNodePtr child = cursor.Container()->ChildAt(index);
        if (!child) return false;
        if (!child->IsText()) {
            IHTMLElement* element = ElementOf(child);
            return element && SUCCEEDED(pointer->MoveAdjacentToElement(element, ELEM_ADJ_BeforeBegin));
        }
        LONG offset = static_cast<LONG>(cursor.TextOffset());
        size_t first = index;
        PageNodePtr before;
        while (first > 0) {
            before = cursor.Container()->ChildAt(first - 1);
            if (!before || !before->IsText()) break;
            offset += static_cast<LONG>(before->Text().size());
            --first;
            before = nullptr;
        }
        HRESULT hr = before && ElementOf(before) ? pointer->MoveAdjacentToElement(ElementOf(before), ELEM_ADJ_AfterEnd)
                                                 : pointer->MoveAdjacentToElement(container, ELEM_ADJ_AfterBegin);
        if (FAILED(hr)) return false;
        if (offset > 0) {
            MARKUP_CONTEXT_TYPE context = CONTEXT_TYPE_None;
            LONG moved = offset;
            hr = pointer->Right(TRUE, &context, nullptr, &moved, nullptr);
        }
        return SUCCEEDED(hr);
    }

    ComPtr<IHTMLDocument3> document_;
};

}  // namespace

std::unique_ptr<EditorPageAccess> CreateMshtmlPageAccess(IDispatch* document) {
    ComPtr<IHTMLDocument3> document3 = QueryAs<IHTMLDocument3>(document, IID_IHTMLDocument3);
    if (!document3) return nullptr;
    return std::unique_ptr<EditorPageAccess>(new MshtmlPageAccess(document3));
}

}  // namespace pl
