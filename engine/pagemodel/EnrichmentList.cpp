#include "engine/pagemodel/EnrichmentList.h"

#include <algorithm>

#include "engine/pagemodel/ElementIds.h"

namespace pl {

namespace {

std::u16string EntryId(const std::u16string& listId, int32_t index) { return listId + DecimalText(index); }

// Texts of the entries listId + 1, + 2, ... up to the first missing one (or the first empty one).
std::vector<std::u16string> ListEntries(PageDocument& document, const std::u16string& listId, bool stopAtEmpty) {
    std::vector<std::u16string> texts;
    for (int32_t j = 1;; ++j) {
        PageNodePtr entry = document.ElementById(EntryId(listId, j));
        if (!entry) break;
        std::u16string text = entry->InnerText();
        if (stopAtEmpty && text.empty()) break;
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

std::u16string MakeEnrichmentListId(const std::u16string& phraseElementId) { return phraseElementId + kEnrichSuffix; }

std::u16string MakeEnrichmentSpan(const std::u16string& listId, int32_t index, const std::u16string& text) {
    return u"<span id=\"" + HtmlEncodeAttribute(listId) + DecimalText(index) +
           u"\" class=\"purpleClass\" onclick=\"plEnrichRClicked(id)\" oncontextmenu=\"plEnrichRClicked(id)\" >" +
           HtmlEncode(text) + u"</span>";
}

std::u16string MakeEnrichmentListHtml(const std::u16string& listId, const std::vector<std::u16string>& words) {
    std::u16string html;
    const size_t n = words.size();
    for (size_t j = 1; j <= n; ++j) {
        html += MakeEnrichmentSpan(listId, static_cast<int32_t>(j), words[j - 1]);
        if (j + 2 <= n) {
            html += u", ";
        } else if (j + 1 == n) {
            html += u" and ";
        }
    }
    if (!html.empty()) html += u"&nbsp";
    return html;
}

bool AddEnrichmentWord(PageDocument& document, const std::u16string& phraseElementId, const std::u16string& word) {
    std::u16string listId = MakeEnrichmentListId(phraseElementId);
    PageNodePtr list = document.ElementById(listId);
    if (!list) {
        PageNodePtr phrase = document.ElementById(phraseElementId);
        if (!phrase) return false;
        if (!document.InsertHtmlBeforeBegin(phrase, u"<span id=\"" + HtmlEncodeAttribute(listId) + u"\"></span>")) {
            return false;
        }
        list = document.ElementById(listId);
        if (!list) return false;
    }
    std::vector<std::u16string> words = ListEntries(document, listId, false);
    words.push_back(word);
    return document.SetInnerHtml(list, MakeEnrichmentListHtml(listId, words));
}

bool DeleteEnrichmentWord(PageDocument& document, const std::u16string& enrichWordId) {
    size_t at = enrichWordId.find(kEnrichSuffix);
    if (at == std::u16string::npos) return false;
    std::u16string listId = enrichWordId.substr(0, at + std::char_traits<char16_t>::length(kEnrichSuffix));
    int32_t k = WideToInt(enrichWordId, listId.size());
    PageNodePtr list = document.ElementById(listId);
    PageNodePtr clicked = document.ElementById(enrichWordId);
    if (!list || !clicked || k < 1) return false;
    if (!document.SetElementId(clicked, u"Dummy")) return false;
    for (int32_t m = k + 1;; ++m) {
        PageNodePtr entry = document.ElementById(EntryId(listId, m));
        if (!entry) break;
        document.SetElementId(entry, EntryId(listId, m - 1));
    }
    return document.SetInnerHtml(list, MakeEnrichmentListHtml(listId, ListEntries(document, listId, false)));
}

std::vector<std::u16string> CollectEnrichmentWords(PageDocument& document, const std::u16string& linkPhraseId) {
    size_t at = linkPhraseId.find(kEnrichSuffix);
    std::u16string prefix = at == std::u16string::npos
                                ? linkPhraseId + kEnrichSuffix
                                : linkPhraseId.substr(0, at + std::char_traits<char16_t>::length(kEnrichSuffix));
    return ListEntries(document, prefix, true);
}

std::vector<size_t> FilterEnrichmentOptions(const std::vector<std::u16string>& options,
                                            const std::vector<std::u16string>& added) {
    std::vector<size_t> kept;
    for (size_t i = 0; i < options.size(); ++i) {
        if (added.empty() || std::find(added.begin(), added.end(), options[i]) == added.end()) kept.push_back(i);
    }
    return kept;
}

std::u16string GetEnrichWordByIndex(PageDocument& document, int32_t phraseId, int32_t index) {
    PageNodePtr entry = document.ElementById(MakeEnrichmentListId(MakePhraseElementId(phraseId)) + DecimalText(index));
    return entry ? entry->InnerText() : std::u16string();
}

}  // namespace pl
