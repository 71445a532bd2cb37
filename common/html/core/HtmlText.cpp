#include "common/html/core/HtmlText.h"

namespace pl {

std::u16string InsertBaseHref(const std::u16string& html, const std::u16string& folder) {
    static const std::u16string kHead = u"<head>";
    const std::u16string base = u"<base href=\"file://" + folder + u"\" />";
    const size_t head = html.find(kHead);
    std::u16string result = html;
    result.insert(head == std::u16string::npos ? 0 : head + kHead.size(), base);
    return result;
}

namespace {

// One pass gives the same result as the replacements in turn: only the first one ("&") can create
// characters that a later one would touch, and it creates none of them.
std::u16string Encode(const std::u16string& text, bool quotes) {
    std::u16string result;
    result.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'&': result += u"&amp;"; break;
        case u'<': result += u"&lt;"; break;
        case u'>': result += u"&gt;"; break;
        case u'"':
            if (quotes) {
                result += u"&quot;";
            } else {
                result += c;
            }
            break;
        default: result += c; break;
        }
    }
    return result;
}

}  // namespace

std::u16string HtmlEncode(const std::u16string& text) { return Encode(text, false); }
std::u16string HtmlEncodeAttribute(const std::u16string& text) { return Encode(text, true); }

}  // namespace pl
