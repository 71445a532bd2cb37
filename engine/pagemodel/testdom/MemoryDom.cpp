#include "engine/pagemodel/testdom/MemoryDom.h"

#include <algorithm>

#include "engine/pagemodel/PlainText.h"

namespace pl {

namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

std::u16string LowerCase(std::u16string s) {
    for (char16_t& c : s) c = Lower(c);
    return s;
}

bool IsVoidTag(const std::u16string& tag) {
    static const char16_t* const kVoid[] = {u"br", u"img", u"hr", u"input", u"wbr", u"area", u"base",
                                            u"col", u"embed", u"link", u"meta", u"param", u"source"};
    for (const char16_t* t : kVoid) {
        if (EqualsIgnoreCase(tag, t)) return true;
    }
    return false;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
           c == u':';
}

void AppendCodePoint(std::u16string& out, uint32_t cp) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp > 0 && cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        out.push_back(u'\uFFFD');
    }
}

// Decodes the character references the fixtures use.
std::u16string DecodeText(const std::u16string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != u'&') {
            out.push_back(s[i++]);
            continue;
        }
        static const struct {
            const char16_t* name;
            char16_t c;
            bool needsSemicolon;
        } kNamed[] = {{u"amp", u'&', false}, {u"lt", u'<', false}, {u"gt", u'>', false},
                      {u"quot", u'"', false}, {u"nbsp", u'\u00A0', false}, {u"apos", u'\'', true}};
        bool done = false;
        for (const auto& named : kNamed) {
            size_t len = std::char_traits<char16_t>::length(named.name);
            if (s.compare(i + 1, len, named.name) == 0) {
                bool semicolon = i + 1 + len < s.size() && s[i + 1 + len] == u';';
                if (!semicolon && named.needsSemicolon) continue;
                out.push_back(named.c);
                i += 1 + len + (semicolon ? 1 : 0);
                done = true;
                break;
            }
        }
        if (done) continue;
        if (i + 2 < s.size() && s[i + 1] == u'#') {
            size_t j = i + 2;
            bool hex = j < s.size() && (s[j] == u'x' || s[j] == u'X');
            if (hex) ++j;
            uint32_t cp = 0;
            size_t digits = 0;
            for (; j < s.size() && digits < 8; ++j, ++digits) {
                char16_t c = s[j];
                int v = (c >= u'0' && c <= u'9') ? c - u'0'
                        : hex && (c >= u'a' && c <= u'f') ? c - u'a' + 10
                        : hex && (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                          : -1;
                if (v < 0) break;
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            }
            if (digits > 0) {
                AppendCodePoint(out, cp);
                i = (j < s.size() && s[j] == u';') ? j + 1 : j;
                continue;
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}

std::u16string EncodeText(const std::u16string& s, bool attribute) {
    std::u16string out;
    for (char16_t c : s) {
        if (c == u'&') out += u"&amp;";
        else if (c == u'<') out += u"&lt;";
        else if (c == u'>') out += u"&gt;";
        else if (c == u'"' && attribute) out += u"&quot;";
        else if (c == u'\u00A0') out += u"&nbsp;";
        else out.push_back(c);
    }
    return out;
}

class FragmentParser {
public:
    explicit FragmentParser(const std::u16string& html) : s_(html) {}

    std::vector<std::shared_ptr<MemoryNode>> Parse() {
        auto root = MemoryNode::MakeElement(u"#fragment");
        std::vector<std::shared_ptr<MemoryNode>> open{root};
        while (i_ < s_.size()) {
            if (s_.compare(i_, 4, u"<!--") == 0) {
                size_t end = s_.find(u"-->", i_ + 4);
                i_ = end == std::u16string::npos ? s_.size() : end + 3;
            } else if (s_[i_] == u'<' && i_ + 1 < s_.size() && s_[i_ + 1] == u'/') {
                i_ += 2;
                std::u16string name = LowerCase(ReadName());
                SkipPast(u'>');
                for (size_t k = open.size(); k-- > 1;) {
                    if (EqualsIgnoreCase(open[k]->Tag(), name.c_str())) {
                        open.resize(k);
                        break;
                    }
                }
            } else if (s_[i_] == u'<' && i_ + 1 < s_.size() && IsNameChar(s_[i_ + 1])) {
                ++i_;
                auto element = MemoryNode::MakeElement(LowerCase(ReadName()));
                bool selfClosed = ReadAttributes(*element);
                open.back()->AppendChild(element);
                if (!selfClosed && !IsVoidTag(element->Tag())) open.push_back(element);
            } else {
                size_t end = s_.find(u'<', i_ + 1);
                if (end == std::u16string::npos) end = s_.size();
                AppendText(*open.back(), DecodeText(s_.substr(i_, end - i_)));
                i_ = end;
            }
        }
        std::vector<std::shared_ptr<MemoryNode>> nodes = root->Children();
        root->ReplaceChildren({});
        return nodes;
    }

private:
    static void AppendText(MemoryNode& parent, std::u16string text) {
        if (text.empty()) return;
        parent.AppendChild(MemoryNode::MakeText(std::move(text)));
    }

    std::u16string ReadName() {
        size_t start = i_;
        while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
        return s_.substr(start, i_ - start);
    }

    void SkipPast(char16_t c) {
        while (i_ < s_.size() && s_[i_] != c) ++i_;
        if (i_ < s_.size()) ++i_;
    }

    // Reads attributes up to and including '>'; true for a self-closed tag.
    bool ReadAttributes(MemoryNode& element) {
        for (;;) {
            while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
            if (i_ >= s_.size()) return false;
            if (s_[i_] == u'>') {
                ++i_;
                return false;
            }
            if (s_[i_] == u'/') {
                ++i_;
                if (i_ < s_.size() && s_[i_] == u'>') {
                    ++i_;
                    return true;
                }
                continue;
            }
            size_t start = i_;
            while (i_ < s_.size() && !IsSpace(s_[i_]) && s_[i_] != u'=' && s_[i_] != u'>' && s_[i_] != u'/') ++i_;
            std::u16string name = LowerCase(s_.substr(start, i_ - start));
            if (name.empty()) {  // a stray character
                ++i_;
                continue;
            }
            while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
            std::u16string value;
            if (i_ < s_.size() && s_[i_] == u'=') {
                ++i_;
                while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
                if (i_ < s_.size() && (s_[i_] == u'"' || s_[i_] == u'\'')) {
                    char16_t quote = s_[i_++];
                    size_t end = s_.find(quote, i_);
                    if (end == std::u16string::npos) end = s_.size();
                    value = s_.substr(i_, end - i_);
                    i_ = std::min(end + 1, s_.size());
                } else {
                    size_t vstart = i_;
                    while (i_ < s_.size() && !IsSpace(s_[i_]) && s_[i_] != u'>') ++i_;
                    value = s_.substr(vstart, i_ - vstart);
                }
            }
            std::u16string existing;
            if (!element.FindAttribute(name, &existing)) element.SetAttribute(name, DecodeText(value));
        }
    }

    const std::u16string& s_;
    size_t i_ = 0;
};

}  // namespace

std::shared_ptr<MemoryNode> MemoryNode::MakeText(std::u16string text) {
    auto node = std::make_shared<MemoryNode>();
    node->isText_ = true;
    node->text_ = std::move(text);
    return node;
}

std::shared_ptr<MemoryNode> MemoryNode::MakeElement(std::u16string tag) {
    auto node = std::make_shared<MemoryNode>();
    node->tag_ = std::move(tag);
    return node;
}

MemoryDomCallCounts& MemoryDomCalls() {
    static MemoryDomCallCounts counts;
    return counts;
}

namespace {
void CountCall() { MemoryDomCalls().calls += 1; }
void CountVisit() {
    MemoryDomCalls().calls += 1;
    MemoryDomCalls().visits += 1;
}
}  // namespace

bool MemoryNode::IsText() const {
    CountCall();
    return isText_;
}

std::u16string MemoryNode::Text() const {
    CountCall();
    return isText_ ? text_ : std::u16string();
}

std::u16string MemoryNode::TagName() const {
    CountCall();
    return isText_ ? std::u16string() : tag_;
}

size_t MemoryNode::ChildCount() const {
    CountCall();
    return children_.size();
}

PageNodePtr MemoryNode::Parent() const {
    CountVisit();
    return parent_.lock();
}

const void* MemoryNode::Identity() const {
    CountCall();
    return this;
}

bool MemoryNode::GetAttribute(const std::u16string& name, std::u16string* value) const {
    CountCall();
    return FindAttribute(name, value);
}

bool MemoryNode::FindAttribute(const std::u16string& name, std::u16string* value) const {
    for (const auto& attribute : attributes_) {
        if (EqualsIgnoreCase(attribute.first, LowerCase(name).c_str())) {
            if (value) *value = attribute.second;
            return true;
        }
    }
    return false;
}

void MemoryNode::SetAttribute(const std::u16string& name, const std::u16string& value) {
    for (auto& attribute : attributes_) {
        if (EqualsIgnoreCase(attribute.first, LowerCase(name).c_str())) {
            attribute.second = value;
            return;
        }
    }
    attributes_.emplace_back(LowerCase(name), value);
}

namespace {
std::u16string InnerTextOf(const MemoryNode& node) {
    if (node.IsTextNode()) return node.Data();
    if (EqualsIgnoreCase(node.Tag(), u"br")) return u"\r\n";
    std::u16string text;
    for (const auto& child : node.Children()) text += InnerTextOf(*child);
    return text;
}
}  // namespace

std::u16string MemoryNode::InnerText() const {
    CountCall();
    return InnerTextOf(*this);
}

PageNodePtr MemoryNode::ChildAt(size_t index) const {
    CountVisit();
    return index < children_.size() ? children_[index] : nullptr;
}

void MemoryNode::AppendChild(std::shared_ptr<MemoryNode> child) { InsertChild(children_.size(), std::move(child)); }

void MemoryNode::InsertChild(size_t index, std::shared_ptr<MemoryNode> child) {
    if (auto old = child->ParentNode()) {
        auto& siblings = old->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->parent_ = weak_from_this();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
}

void MemoryNode::ReplaceChildren(std::vector<std::shared_ptr<MemoryNode>> children) {
    for (auto& child : children_) child->parent_.reset();
    children_.clear();
    for (auto& child : children) AppendChild(child);
}

size_t MemoryNode::IndexInParent() const {
    auto parent = ParentNode();
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children_.size(); ++i) {
        if (parent->children_[i].get() == this) return i;
    }
    return 0;
}

std::vector<std::shared_ptr<MemoryNode>> ParseHtmlFragment(const std::u16string& html) {
    return FragmentParser(html).Parse();
}

std::u16string SerializeHtml(const MemoryNode& node, bool outer) {
    if (node.IsTextNode()) return EncodeText(node.Data(), false);
    std::u16string inner;
    for (const auto& child : node.Children()) inner += SerializeHtml(*child, true);
    if (!outer) return inner;
    std::u16string html = u"<" + node.Tag();
    for (const char16_t* name : {u"id", u"class", u"cr"}) {
        std::u16string value;
        if (node.FindAttribute(name, &value)) html += u" " + std::u16string(name) + u"=\"" + EncodeText(value, true) + u"\"";
    }
    html += u">";
    if (IsVoidTag(node.Tag())) return html;
    return html + inner + u"</" + node.Tag() + u">";
}

MemoryDocument::MemoryDocument(const std::u16string& bodyHtml) : body_(MemoryNode::MakeElement(u"body")) {
    body_->ReplaceChildren(ParseHtmlFragment(bodyHtml));
}

namespace {
std::shared_ptr<MemoryNode> FindIn(const std::shared_ptr<MemoryNode>& node, const std::u16string& id) {
    std::u16string value;
    if (!node->IsTextNode() && node->FindAttribute(u"id", &value) && value == id) return node;
    for (const auto& child : node->Children()) {
        if (auto found = FindIn(child, id)) return found;
    }
    return nullptr;
}

MemoryNode* AsMemory(const PageNodePtr& node) { return dynamic_cast<MemoryNode*>(node.get()); }
}  // namespace

std::shared_ptr<MemoryNode> MemoryDocument::FindById(const std::u16string& id) const {
    if (id.empty()) return nullptr;
    return FindIn(body_, id);
}

bool MemoryDocument::SetElementId(const PageNodePtr& element, const std::u16string& id) {
    MemoryNode* node = AsMemory(element);
    if (!node || node->IsTextNode()) return false;
    node->SetAttribute(u"id", id);
    return true;
}

bool MemoryDocument::SetInnerHtml(const PageNodePtr& element, const std::u16string& html) {
    MemoryNode* node = AsMemory(element);
    if (!node || node->IsTextNode()) return false;
    node->ReplaceChildren(ParseHtmlFragment(html));
    return true;
}

bool MemoryDocument::InsertHtmlBeforeBegin(const PageNodePtr& element, const std::u16string& html) {
    MemoryNode* node = AsMemory(element);
    if (!node) return false;
    auto parent = node->ParentNode();
    if (!parent) return false;
    size_t index = node->IndexInParent();
    for (auto& inserted : ParseHtmlFragment(html)) parent->InsertChild(index++, inserted);
    return true;
}

}  // namespace pl
