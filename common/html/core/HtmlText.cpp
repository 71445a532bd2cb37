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

std::u16string HtmlEncode(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'&': result += u"&amp;"; break;
        case u'<': result += u"&lt;"; break;
        case u'>': result += u"&gt;"; break;
        default: result += c; break;
        }
    }
    return result;
}

}  // namespace pl
