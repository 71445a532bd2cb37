#pragma once
// An in-memory document for the page model's tests: a node tree built from small html fragments by a
// parser that knows only what the fixtures use (elements with quoted or bare attributes, void elements,
// comments, the common character references, "&nbsp" without its semicolon as browsers read it).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/core/TextConversion.h"  // Utf8ToUtf16, Utf16ToUtf8 for the tests
#include "engine/pagemodel/PageDom.h"

namespace pl {

// What the page model asked of the in-memory nodes: the tests and the benchmark measure by it how much of
// the page a walk touches (over the browser's document every call is several COM calls).
struct MemoryDomCallCounts {
    uint64_t visits = 0;  // nodes handed out: children and parents
    uint64_t calls = 0;   // every call into a node, visits included
};
MemoryDomCallCounts& MemoryDomCalls();

class MemoryNode : public PageNode, public std::enable_shared_from_this<MemoryNode> {
public:
    static std::shared_ptr<MemoryNode> MakeText(std::u16string text);
    static std::shared_ptr<MemoryNode> MakeElement(std::u16string tag);

    bool IsText() const override;
    std::u16string Text() const override;
    std::u16string TagName() const override;
    bool GetAttribute(const std::u16string& name, std::u16string* value) const override;
    std::u16string InnerText() const override;
    size_t ChildCount() const override;
    PageNodePtr ChildAt(size_t index) const override;
    PageNodePtr Parent() const override;
    const void* Identity() const override;

    // The same without counting, for the document's own work (parsing, writing, look-ups, edits).
    bool IsTextNode() const { return isText_; }
    const std::u16string& Tag() const { return tag_; }
    const std::u16string& Data() const { return text_; }
    bool FindAttribute(const std::u16string& name, std::u16string* value) const;
    std::shared_ptr<MemoryNode> ParentNode() const { return parent_.lock(); }

    void SetData(std::u16string text) { text_ = std::move(text); }

    void SetAttribute(const std::u16string& name, const std::u16string& value);
    void AppendChild(std::shared_ptr<MemoryNode> child);
    void InsertChild(size_t index, std::shared_ptr<MemoryNode> child);
    void ReplaceChildren(std::vector<std::shared_ptr<MemoryNode>> children);
    const std::vector<std::shared_ptr<MemoryNode>>& Children() const { return children_; }
    size_t IndexInParent() const;

private:
    bool isText_ = false;
    std::u16string text_;
    std::u16string tag_;
    std::vector<std::pair<std::u16string, std::u16string>> attributes_;
    std::vector<std::shared_ptr<MemoryNode>> children_;
    std::weak_ptr<MemoryNode> parent_;
};

// Parses an html fragment into a list of top-level nodes.
std::vector<std::shared_ptr<MemoryNode>> ParseHtmlFragment(const std::u16string& html);
// The fragment written back as html (attributes in their order, text with &, < and > encoded).
std::u16string SerializeHtml(const MemoryNode& node, bool outer);

class MemoryDocument : public PageDocument {
public:
    // A document whose body holds the given html.
    explicit MemoryDocument(const std::u16string& bodyHtml);

    const std::shared_ptr<MemoryNode>& Body() const { return body_; }
    std::shared_ptr<MemoryNode> FindById(const std::u16string& id) const;

    PageNodePtr ElementById(const std::u16string& id) override { return FindById(id); }
    bool SetElementId(const PageNodePtr& element, const std::u16string& id) override;
    bool SetInnerHtml(const PageNodePtr& element, const std::u16string& html) override;
    bool InsertHtmlBeforeBegin(const PageNodePtr& element, const std::u16string& html) override;

private:
    std::shared_ptr<MemoryNode> body_;
};

}  // namespace pl
