#include "engine/core/SideRequests.h"

#include "common/core/LogRecord.h"
#include "engine/core/TextCodec.h"

namespace pl {

const char16_t kAddWordPath[] = u"/client_v2/client/addtospellcheck.php";
const char16_t kCorrectionsReportPath[] = u"/client_v2/client/acceptedcorrections.php";

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool EndsWith(const std::u16string& text, const std::u16string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// v of a list: -1 when the item's text is unchanged, else the index of its current text in the list
// (-1 when the list does not hold it).
int32_t ChosenIndex(const CheckedItem& item, const OptionList& list) {
    if (item.currentText == item.originalText) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].text == item.currentText) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t IndexOf(const OptionList& list, const std::u16string& text) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].text == text) return static_cast<int32_t>(i);
    }
    return -1;
}

std::u16string Entry(char16_t kind, int32_t tokenIndex, int32_t value) {
    return std::u16string(1, kind) + DecimalText(tokenIndex) + u":" + DecimalText(value);
}

std::u16string ItemPart(const CheckedItem& item, EnrichWordsSource* words) {
    if (!item.spelling.empty()) return Entry(u's', item.tokenIndex, ChosenIndex(item, item.spelling));
    if (!item.grammar.empty()) return Entry(u'g', item.tokenIndex, ChosenIndex(item, item.grammar));
    std::u16string part;
    if (!item.thesaurus.empty()) part = Entry(u't', item.tokenIndex, ChosenIndex(item, item.thesaurus));
    if (item.enrichment.empty()) return part;
    for (int32_t i = 1; i <= kMaxReportedEnrichWords; ++i) {
        const std::u16string word = words ? words->EnrichWord(item.phraseId, i) : std::u16string();
        if (word.empty() && i > 1) break;
        const int32_t used = IndexOf(item.enrichment, word);
        if (part.empty()) {
            part = Entry(u'e', item.tokenIndex, used);
        } else if (i == 1) {
            part += u";" + Entry(u'e', item.tokenIndex, used);  // after the thesaurus entry of the same item
        } else {
            part += u"," + DecimalText(used);
        }
    }
    return part;
}

}  // namespace

std::u16string PercentEncode(const std::u16string& text) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string encoded;
    for (unsigned char c : Utf16ToUtf8(text)) {
        if (IsUnreserved(c)) {
            encoded.push_back(c);
        } else {
            encoded.push_back(u'%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 0x0F]);
        }
    }
    return encoded;
}

std::u16string WebServerOfReportUrl(const std::u16string& reportUrl) {
    if (EndsWith(reportUrl, kCorrectionsReportPath)) {
        return reportUrl.substr(0, reportUrl.size() - std::u16string(kCorrectionsReportPath).size());
    }
    const size_t scheme = reportUrl.find(u"://");
    const size_t hostStart = scheme == std::u16string::npos ? 0 : scheme + 3;
    const size_t path = reportUrl.find_first_of(u"/?#", hostStart);
    return path == std::u16string::npos ? reportUrl : reportUrl.substr(0, path);
}

std::u16string BuildAddWordUrl(const std::u16string& webServer, const std::u16string& userId,
                               const std::u16string& word, const std::u16string& profileName,
                               int32_t profileNumber) {
    return webServer + kAddWordPath + u"?userid=" + PercentEncode(userId) + u"&word=" + PercentEncode(word) +
           u"&profile_str=" + PercentEncode(profileName) + u"&profile_int=" + DecimalText(profileNumber);
}

std::u16string BuildCorrectionsList(const std::vector<CheckedItem>& items, EnrichWordsSource* words) {
    std::u16string list;
    for (const CheckedItem& item : items) {
        const std::u16string part = ItemPart(item, words);
        if (part.empty()) continue;
        if (!list.empty()) list += u";";
        list += part;
    }
    return list;
}

std::u16string BuildCorrectionsReportUrl(const std::u16string& reportUrl, const std::u16string& textId,
                                         const std::u16string& corrections) {
    return reportUrl + u"?action=save&textid=" + PercentEncode(textId) + u"&corrections=" + PercentEncode(corrections);
}

}  // namespace pl
