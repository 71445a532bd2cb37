#include "engine/pagemodel/ElementIds.h"

#include <climits>

#include "engine/pagemodel/PageModelReport.h"

namespace pl {

const char16_t kWordIdPrefix[] = u"wid";
const char16_t kPhraseIdPrefix[] = u"pl";
const char16_t kEnrichSuffix[] = u"enrich";

std::u16string AsciiToUtf16(const char* text) {
    std::u16string result;
    for (; text && *text; ++text) result.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return result;
}

std::u16string MakeWordElementId(int64_t wordId) { return kWordIdPrefix + DecimalText(wordId); }
std::u16string MakePhraseElementId(int64_t phraseId) { return kPhraseIdPrefix + DecimalText(phraseId); }

namespace {
bool IsRuntimeBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
}  // namespace

int32_t WideToInt(const std::u16string& text, size_t from) {
    size_t i = from;
    while (i < text.size() && IsRuntimeBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int32_t>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int32_t>(value);
}

int32_t StringIdToNumberHelper(const std::u16string& prefix, const std::u16string& id, bool quiet,
                               PageModelReporter* reporter) {
    if (id.size() >= prefix.size() && id.compare(0, prefix.size(), prefix) == 0) {
        return WideToInt(id, prefix.size());
    }
    if (!quiet && reporter) {
        std::u16string text = u"StringIdToNumberHelper called with invalid Id value '" + id +
                              u"' (expecting prefix of '" + prefix + u"')!";
        reporter->Log(kPageReportError, text);
        reporter->ShowScriptError(text, u"Jscript Exception");
    }
    return 0;
}

namespace {
std::u16string Encode(const std::u16string& text, bool quotes) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"':
                if (quotes) {
                    out += u"&quot;";
                    break;
                }
                out.push_back(c);
                break;
            default: out.push_back(c);
        }
    }
    return out;
}
}  // namespace

// One pass gives the same result as the three replacements in turn: only the first one can create
// characters that a later one would touch, and it creates none of "<" or ">".
std::u16string HtmlEncode(const std::u16string& text) { return Encode(text, false); }
std::u16string HtmlEncodeAttribute(const std::u16string& text) { return Encode(text, true); }

}  // namespace pl
