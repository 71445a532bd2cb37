#pragma once
// An in-memory document for the page model's tests: a node tree built from small html fragments by a
// parser that knows only what the fixtures use (elements with quoted or bare attributes, void elements,
// comments, the common character references, "&nbsp" without its semicolon as browsers read it).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/pagemodel/PageDom.h"

namespace pl {

class MemoryNode : public PageNode, public std::enable_shared_from_this<MemoryNode> {
public:
    static std::shared_ptr<MemoryNode> MakeText(std::u16string text);
    static std::shared_ptr<MemoryNode> MakeElement(std::u16string tag);

    bool IsText() const override { return isText_; }
    std::u16string Text() const override { return isText_ ? text_ : std::u16string(); }
    std::u16string TagName() const override { return isText_ ? std::u16string() : tag_; }
    bool GetAttribute(const std::u16string& name, std::u16string* value) const override;
    std::u16string InnerText() const override;
    size_t ChildCount() const override { return children_.size(); }
    PageNodePtr ChildAt(size_t index) const override;

    void SetAttribute(const std::u16string& name, const std::u16string& value);
    void AppendChild(std::shared_ptr<MemoryNode> child);
    void InsertChild(size_t index, std::shared_ptr<MemoryNode> child);
    void ReplaceChildren(std::vector<std::shared_ptr<MemoryNode>> children);
    std::shared_ptr<MemoryNode> Parent() const { return parent_.lock(); }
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

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace pl
