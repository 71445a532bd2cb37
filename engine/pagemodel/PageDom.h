#pragma once
// The few things the editor's page model needs from the page's document: a read-only node tree (text
// nodes and elements with a tag, attributes, children and a parent) and four edits. It is small on
// purpose: the browser side implements it over the document's DOM nodes, the tests over an in-memory
// tree.

#include <cstddef>
#include <memory>
#include <string>

namespace pl {

class PageNode;
using PageNodePtr = std::shared_ptr<PageNode>;

class PageNode {
public:
    virtual ~PageNode() = default;

    virtual bool IsText() const = 0;
    // The characters of a text node; empty for an element.
    virtual std::u16string Text() const = 0;
    // The tag name of an element in whatever case the document keeps it; empty for a text node.
    virtual std::u16string TagName() const = 0;
    // An attribute of an element ("id", "class", "cr"); false when it has none.
    virtual bool GetAttribute(const std::u16string& name, std::u16string* value) const = 0;
    // The element's text as the browser reports it (innerText).
    virtual std::u16string InnerText() const = 0;
    virtual size_t ChildCount() const = 0;
    virtual PageNodePtr ChildAt(size_t index) const = 0;  // null when index is out of range

    // Parent and identity let a walk find a node again after the page changed the markup around it. A
    // document without them still works: its walks find their place from the text area's start.
    // The element that holds this node; null when there is none or the document cannot tell.
    virtual PageNodePtr Parent() const { return nullptr; }
    // The same value for every handle of one node (while a handle is alive), different ones for
    // different nodes. A handle is often made anew for each look-up, so handles cannot be compared.
    virtual const void* Identity() const { return this; }
};

inline bool SameNode(const PageNode& a, const PageNode& b) { return a.Identity() == b.Identity(); }

class PageDocument {
public:
    virtual ~PageDocument() = default;

    virtual PageNodePtr ElementById(const std::u16string& id) = 0;
    virtual bool SetElementId(const PageNodePtr& element, const std::u16string& id) = 0;
    // innerHTML := html
    virtual bool SetInnerHtml(const PageNodePtr& element, const std::u16string& html) = 0;
    // insertAdjacentHTML("beforeBegin", html)
    virtual bool InsertHtmlBeforeBegin(const PageNodePtr& element, const std::u16string& html) = 0;
};

}  // namespace pl
