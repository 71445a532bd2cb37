#include "engine/undo/testpage/StandInEditor.h"

#include <algorithm>

#include "engine/pagemodel/ElementIds.h"
#include "engine/pagemodel/PlainText.h"

namespace pl {

namespace {

using NodePtr = std::shared_ptr<MemoryNode>;

const char16_t kTabFill[] = u"\u00a0\u00a0\u00a0\u00a0";

NodePtr Parent(const NodePtr& node) { return node ? node->ParentNode() : nullptr; }

NodePtr NextSibling(const NodePtr& node) {
    NodePtr parent = Parent(node);
    if (!parent) return nullptr;
    const size_t index = node->IndexInParent();
    return index + 1 < parent->Children().size() ? parent->Children()[index + 1] : nullptr;
}

NodePtr PreviousSibling(const NodePtr& node) {
    NodePtr parent = Parent(node);
    if (!parent) return nullptr;
    const size_t index = node->IndexInParent();
    return index > 0 ? parent->Children()[index - 1] : nullptr;
}

NodePtr FirstChild(const NodePtr& node) { return node->Children().empty() ? nullptr : node->Children().front(); }

void Remove(const NodePtr& node) {
    NodePtr parent = Parent(node);
    if (!parent) return;
    std::vector<NodePtr> kept;
    for (const NodePtr& child : parent->Children()) {
        if (child != node) kept.push_back(child);
    }
    parent->ReplaceChildren(std::move(kept));
}

bool Contains(const NodePtr& outer, NodePtr node) {
    for (; node; node = Parent(node)) {
        if (node == outer) return true;
    }
    return false;
}

// node, its parent, ... up to (not including) root; the whole chain when root is null.
std::vector<NodePtr> Ancestors(NodePtr node, const NodePtr& root) {
    std::vector<NodePtr> chain;
    for (; node && node != root; node = Parent(node)) chain.push_back(node);
    return chain;
}

int32_t WordIdOf(const NodePtr& node) { return node && !node->IsTextNode() ? WordIdOfElement(*node) : 0; }

void CollectWordElements(const NodePtr& node, std::vector<NodePtr>& found) {
    for (const NodePtr& child : node->Children()) {
        if (child->IsTextNode()) continue;
        if (WordIdOf(child)) found.push_back(child);
        CollectWordElements(child, found);
    }
}

// PlText.makeNodes: text runs, a "br" for each line break character, a tab element for each tab.
std::vector<NodePtr> MakeNodes(const std::u16string& text) {
    std::vector<NodePtr> nodes;
    std::u16string run;
    auto flush = [&] {
        if (!run.empty()) nodes.push_back(MemoryNode::MakeText(run));
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t* code = nullptr;
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                code = u"rn";
                ++i;
            } else {
                code = u"r";
            }
        } else if (c == u'\n') {
            code = u"n";
        } else if (c == u'\u0007') {
            code = u"r7";
        } else if (c == u'\u000b') {
            code = u"b";
        } else if (c == u'\u000c') {
            code = u"c";
        }
        if (code) {
            flush();
            NodePtr br = MemoryNode::MakeElement(u"br");
            br->SetAttribute(u"cr", code);
            nodes.push_back(br);
        } else if (c == u'\t') {
            flush();
            NodePtr tab = MemoryNode::MakeElement(u"span");
            tab->SetAttribute(u"class", u"tabs");
            tab->AppendChild(MemoryNode::MakeText(kTabFill));
            nodes.push_back(tab);
        } else {
            run.push_back(c);
        }
    }
    flush();
    return nodes;
}

// PlText.insertNodes: before `before` in parent, or at its end when before is null.
void InsertNodes(const NodePtr& parent, const NodePtr& before, const std::vector<NodePtr>& nodes) {
    size_t index = before ? before->IndexInParent() : parent->Children().size();
    for (const NodePtr& node : nodes) parent->InsertChild(index++, node);
}

void RemoveFollowing(const NodePtr& node) {
    while (NodePtr next = NextSibling(node)) Remove(next);
}

void RemovePreceding(const NodePtr& node) {
    while (NodePtr previous = PreviousSibling(node)) Remove(previous);
}

// PlText.removeBetween: everything between the end of a and the start of b inside root (a null a is
// root's start, a null b its end), keeping the elements that hold a or b.
void RemoveBetween(const NodePtr& root, const NodePtr& a, const NodePtr& b) {
    NodePtr common = root;
    if (a && b) {
        const std::vector<NodePtr> chain = Ancestors(a, root);
        for (size_t i = 1; i < chain.size(); ++i) {
            if (Contains(chain[i], b)) {
                common = chain[i];
                break;
            }
        }
    }
    NodePtr left, right;
    if (a) {
        left = a;
        while (Parent(left) != common) {
            RemoveFollowing(left);
            left = Parent(left);
        }
    }
    if (b) {
        right = b;
        while (Parent(right) != common) {
            RemovePreceding(right);
            right = Parent(right);
        }
    }
    NodePtr n = a ? NextSibling(left) : FirstChild(common);
    while (n && n != right) {
        NodePtr next = NextSibling(n);
        Remove(n);
        n = next;
    }
}

// PlText.precedes: node a comes before node b in the document (neither holds the other).
bool Precedes(const NodePtr& a, const NodePtr& b) {
    const std::vector<NodePtr> chainA = Ancestors(a, nullptr), chainB = Ancestors(b, nullptr);
    size_t i = chainA.size() - 1, j = chainB.size() - 1;
    while (i > 0 && j > 0 && chainA[i - 1] == chainB[j - 1]) {
        --i;
        --j;
    }
    if (chainA[i] != chainB[j] || i == 0 || j == 0) return false;
    for (NodePtr n = NextSibling(chainA[i - 1]); n; n = NextSibling(n)) {
        if (n == chainB[j - 1]) return true;
    }
    return false;
}

// A cursor over the text area directly after node.
std::optional<PlainTextCursor> CursorAfter(const NodePtr& area, const NodePtr& node) {
    std::optional<PlainTextCursor> cursor = PlainTextCursor::Before(area, true, node, nullptr);
    if (!cursor) return cursor;
    const size_t depth = cursor->Depth();
    const size_t index = cursor->ChildIndex();
    while (!cursor->AtEnd() && !(cursor->Depth() < depth || (cursor->Depth() == depth && cursor->ChildIndex() > index))) {
        StepPlainText(*cursor, 1024);
    }
    return cursor;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// StandInPage

StandInPage::StandInPage(const std::u16string& textAreaHtml)
    : document_(u"<div id=\"plArea\">" + textAreaHtml + u"</div>"), area_(document_.FindById(kTextAreaId)) {}

NodePtr StandInPage::InArea(const std::u16string& elementId) const {
    NodePtr element = document_.FindById(elementId);
    return element && element != area_ && Contains(area_, element) ? element : nullptr;
}

bool StandInPage::SplitAround(const std::u16string& elementId, std::u16string& before, std::u16string& inside,
                              std::u16string& after) const {
    NodePtr element = InArea(elementId);
    if (!element) return false;
    std::optional<PlainTextCursor> start = PlainTextCursor::Before(area_, true, element, nullptr);
    std::optional<PlainTextCursor> end = CursorAfter(area_, element);
    if (!start || !end) return false;
    before = TextBetween(PlainTextCursor(area_, true), *start);
    inside = TextBetween(*start, *end);
    after = TextBetween(*end, PlainTextCursor::AtEndOf(area_, true));
    return true;
}

namespace {
void CountIdsIn(const NodePtr& node, std::map<std::u16string, size_t>& counts) {
    for (const NodePtr& child : node->Children()) {
        if (child->IsTextNode()) continue;
        std::u16string value;
        if (child->FindAttribute(u"id", &value)) ++counts[value];
        CountIdsIn(child, counts);
    }
}
void WordTextsIn(const NodePtr& node, std::map<std::u16string, std::u16string>& texts) {
    for (const NodePtr& child : node->Children()) {
        if (child->IsTextNode()) continue;
        std::u16string value;
        if (WordIdOf(child) && child->FindAttribute(u"id", &value) && !texts.count(value)) {
            texts[value] = ReadPlainText(child, false);
        }
        WordTextsIn(child, texts);
    }
}
}  // namespace

std::map<std::u16string, std::u16string> StandInPage::WordTexts() const {
    std::map<std::u16string, std::u16string> texts;
    WordTextsIn(area_, texts);
    return texts;
}

std::map<std::u16string, size_t> StandInPage::CountAllIds() const {
    std::map<std::u16string, size_t> counts;
    CountIdsIn(area_, counts);
    return counts;
}

size_t StandInPage::CountIds(const std::u16string& elementId) const {
    const std::map<std::u16string, size_t> counts = CountAllIds();
    const auto found = counts.find(elementId);
    return found == counts.end() ? 0 : found->second;
}

std::u16string StandInPage::GetPlainText() const { return ReadPlainText(area_, true); }

std::u16string StandInPage::Html() const { return SerializeHtml(*area_, false); }

std::optional<std::u16string> StandInPage::GetWordText(const std::u16string& elementId) const {
    NodePtr element = InArea(elementId);
    if (!element) return std::nullopt;
    return ReadPlainText(element, false);
}

bool StandInPage::SetWordText(const std::u16string& elementId, const std::u16string& text) {
    NodePtr element = InArea(elementId);
    if (!element) return false;
    element->ReplaceChildren(MakeNodes(text));
    return true;
}

bool StandInPage::GetInterWordsText(const std::u16string& afterId, const std::u16string& beforeId,
                                    std::u16string& text) const {
    NodePtr a = afterId.empty() ? nullptr : InArea(afterId);
    NodePtr b = beforeId.empty() ? nullptr : InArea(beforeId);
    if ((!afterId.empty() && !a) || (!beforeId.empty() && !b)) return false;
    std::optional<PlainTextCursor> from = a ? CursorAfter(area_, a) : std::optional<PlainTextCursor>(PlainTextCursor(area_, true));
    std::optional<PlainTextCursor> to = b ? PlainTextCursor::Before(area_, true, b, nullptr)
                                          : std::optional<PlainTextCursor>(PlainTextCursor::AtEndOf(area_, true));
    if (!from || !to) return false;
    text = TextBetween(*from, *to);
    return true;
}

bool StandInPage::SetInterWordsText(const std::u16string& afterId, const std::u16string& beforeId,
                                    const std::u16string& text) {
    NodePtr a = afterId.empty() ? nullptr : InArea(afterId);
    NodePtr b = beforeId.empty() ? nullptr : InArea(beforeId);
    if ((!afterId.empty() && !a) || (!beforeId.empty() && !b)) return false;
    if (a && b && !Precedes(a, b)) return false;
    RemoveBetween(area_, a, b);
    const std::vector<NodePtr> nodes = MakeNodes(text);
    if (a) {
        InsertNodes(Parent(a), NextSibling(a), nodes);
    } else if (b) {
        InsertNodes(Parent(b), b, nodes);
    } else {
        InsertNodes(area_, nullptr, nodes);
    }
    return true;
}

bool StandInPage::SetPhraseMarginText(const std::u16string& phraseElementId, bool isLeading, const std::u16string& text) {
    NodePtr phrase = InArea(phraseElementId);
    if (!phrase) return false;
    std::vector<NodePtr> words;
    CollectWordElements(phrase, words);
    const std::vector<NodePtr> nodes = MakeNodes(text);
    if (words.empty()) {
        if (isLeading) phrase->ReplaceChildren({});
        InsertNodes(phrase, isLeading ? FirstChild(phrase) : nullptr, nodes);
        return true;
    }
    if (isLeading) {
        RemoveBetween(phrase, nullptr, words.front());
        InsertNodes(phrase, FirstChild(phrase), nodes);
    } else {
        const NodePtr& last = words.back();
        RemoveBetween(phrase, last, nullptr);
        InsertNodes(Parent(last), NextSibling(last), nodes);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// StandInEditor

StandInEditor::StandInEditor(StandInPage& page) : page_(page), model_(this) {}

void StandInEditor::CachePositions() {
    std::u16string text;
    bool isNull = false;
    GetPlainText(text, isNull);  // the page's answer, as the editor window asks the page for it
    model_.CachePositions(page_.Area(), &text);
}

bool StandInEditor::CachePhrasesPos() {
    CachePositions();
    return true;
}

int32_t StandInEditor::GetPhrasePos(int32_t phraseId, bool allowMissing) {
    return model_.FindPhrase(static_cast<uint32_t>(phraseId), allowMissing).position;
}

bool StandInEditor::GetPhraseText(int32_t phraseId, std::u16string& text) {
    const PhraseLookup lookup = model_.FindPhrase(static_cast<uint32_t>(phraseId), false);
    if (!lookup.found) return false;
    text = lookup.text;
    return true;
}

bool StandInEditor::CacheWordsPos() {
    CachePositions();
    const std::vector<EditorWordEntry> words = model_.Words();
    for (const EditorWordEntry& entry : words) {
        if (report_) report_(static_cast<uint32_t>(entry.wordId), entry.text.c_str(), entry.startPosition);
    }
    return true;
}

bool StandInEditor::GetPlainText(std::u16string& text, bool& isNull) {
    text = page_.GetPlainText();
    isNull = false;
    return true;
}

bool StandInEditor::GetPageInterWordsText(int32_t afterWordId, int32_t beforeWordId, std::u16string& text) {
    return page_.GetInterWordsText(afterWordId ? MakeWordElementId(afterWordId) : std::u16string(),
                                   beforeWordId ? MakeWordElementId(beforeWordId) : std::u16string(), text);
}

bool StandInEditor::SetWordText(int32_t wordId, const std::u16string& text) {
    const std::u16string id = MakeWordElementId(wordId);
    writes.push_back({u"SetWordText", {id, text}});
    return page_.SetWordText(id, text);
}

bool StandInEditor::SetInterWordsText(int32_t afterWordId, int32_t beforeWordId, const std::u16string& text) {
    const std::u16string after = afterWordId ? MakeWordElementId(afterWordId) : std::u16string();
    const std::u16string before = beforeWordId ? MakeWordElementId(beforeWordId) : std::u16string();
    writes.push_back({u"SetInterWordsText", {after, before, text}});
    return page_.SetInterWordsText(after, before, text);
}

bool StandInEditor::SetPhraseMarginText(int32_t phraseId, bool isLeading, const std::u16string& text) {
    // As the editor window: its cached positions move first, then the page changes.
    model_.SetPhraseMarginText(static_cast<uint32_t>(phraseId), isLeading, text);
    const std::u16string id = MakePhraseElementId(phraseId);
    writes.push_back({u"SetPhraseMarginText", {id, isLeading ? u"1" : u"0", text}});
    return page_.SetPhraseMarginText(id, isLeading, text);
}

void StandInEditor::NotifyUndoRedoPhrase(int32_t phraseId, bool isUndo, int32_t colour, bool updateSummary) {
    notifications.push_back({phraseId, isUndo, colour, updateSummary});
}

// ---------------------------------------------------------------------------------------------------
// StandInUndoHost and CheckedEditor

bool StandInUndoHost::FindAnswerPhrase(int32_t phraseId, std::u16string& originalText, int32_t& colour) {
    for (const SamplePhrase& phrase : phrases) {
        if (phrase.id != phraseId) continue;
        originalText = phrase.text;
        colour = phrase.colour;
        return true;
    }
    return false;
}

void BuildCheckedPage(StandInPage& page, EditorPageModel& pageModel, const SampleCheck& check) {
    const NodePtr& area = page.Area();
    pageModel.InitializeText(check.text);
    for (const SampleWord& word : check.words) {
        const PageMarkCall call = pageModel.AssignIdToWord(area, word.text, word.id, word.start);
        WrapInSpan(call.range.start, call.range.end, call.elementId);
    }
    pageModel.CheckTextDone();
    for (const SamplePhrase& phrase : check.phrases) {
        const PageMarkCall call = pageModel.HighlightPhrase(area, phrase.text, phrase.id, phrase.colour, phrase.start);
        WrapInSpan(call.range.start, call.range.end, call.elementId);
    }
    pageModel.HighlightPhrasesDone();
}

void FillUndoHost(StandInUndoHost& host, const std::vector<SampleWord>& words, const std::vector<SamplePhrase>& phrases) {
    host.phrases = phrases;
    host.wordIds.clear();
    for (const SampleWord& word : words) host.wordIds.push_back(WordIdRecord{word.text, word.id, word.start});
}

CheckedEditor::CheckedEditor(const SampleCheck& check) : page(TextAreaHtml(check.text)), editor(page), model(host) {
    BuildCheckedPage(page, editor.Model(), check);
    Connect(check.words, check.phrases);
}

CheckedEditor::CheckedEditor(const std::u16string& textAreaHtml, const std::vector<SampleWord>& words,
                             const std::vector<SamplePhrase>& phrases)
    : page(textAreaHtml), editor(page), model(host) {
    EditorPageModel& pageModel = editor.Model();
    pageModel.InitializeText(page.GetPlainText());
    // The ids as the engine handed them out; the elements are in the page already.
    for (const SampleWord& word : words) pageModel.AssignIdToWord(page.Area(), word.text, word.id, word.start);
    Connect(words, phrases);
}

void CheckedEditor::Connect(const std::vector<SampleWord>& words, const std::vector<SamplePhrase>& phrases) {
    FillUndoHost(host, words, phrases);
    editor.SetWordReport([this](uint32_t wordId, const char16_t* text, int32_t position) {
        model.StoreWordData(wordId, text, position);
    });
}

}  // namespace pl
