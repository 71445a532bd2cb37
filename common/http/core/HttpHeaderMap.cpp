#include "common/http/core/HttpHeaderMap.h"

namespace pl {

namespace {

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// RFC 7230 tchar.
bool IsTokenUnit(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    switch (c) {
        case u'!': case u'#': case u'$': case u'%': case u'&': case u'\'': case u'*': case u'+':
        case u'-': case u'.': case u'^': case u'_': case u'`': case u'|': case u'~':
            return true;
        default:
            return false;
    }
}

}  // namespace

void HttpHeaderMap::Set(const std::u16string& name, const std::u16string& value) {
    for (Entry& entry : entries_) {
        if (SameName(entry.first, name)) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(name, value);
}

bool HttpHeaderMap::IsSendable(const Entry& entry) {
    if (entry.first.empty()) return false;
    for (char16_t c : entry.first) {
        if (!IsTokenUnit(c)) return false;
    }
    for (char16_t c : entry.second) {
        if (c == u'\r' || c == u'\n' || c == 0) return false;
    }
    return true;
}

std::u16string HttpHeaderMap::FormatRequestLines() const {
    std::u16string lines;
    for (const Entry& entry : entries_) {
        if (!IsSendable(entry)) continue;
        lines += entry.first;
        lines += u": ";
        lines += entry.second;
        lines += u"\r\n";
    }
    return lines;
}

}  // namespace pl
