#include "common/http/core/HttpUrl.h"

namespace pl {

namespace {

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualsNoCase(const std::u16string& text, const char16_t* ascii) {
    size_t i = 0;
    for (; ascii[i] != 0; ++i) {
        if (i >= text.size() || LowerAscii(text[i]) != ascii[i]) return false;
    }
    return i == text.size();
}

bool IsHostNameUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c >= 0x80;
}

bool IsIpv6LiteralUnit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' ||
           c == u'.';
}

bool ParseHost(const std::u16string& host) {
    if (host.empty()) return false;
    if (host.front() == u'[') {
        if (host.size() < 3 || host.back() != u']') return false;
        for (size_t i = 1; i + 1 < host.size(); ++i) {
            if (!IsIpv6LiteralUnit(host[i])) return false;
        }
        return true;
    }
    for (char16_t c : host) {
        if (!IsHostNameUnit(c)) return false;
    }
    return true;
}

bool ParsePort(const std::u16string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + static_cast<uint32_t>(c - u'0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

bool SplitHttpUrl(const std::u16string& url, HttpUrlParts& parts) {
    for (char16_t c : url) {
        if (c < 0x20 || c == 0x7F) return false;
    }

    size_t position = 0;
    const size_t separator = url.find(u"://");
    const size_t firstDelimiter = url.find_first_of(u"/?#");
    parts.secure = false;
    if (separator != std::u16string::npos && separator < firstDelimiter) {
        const std::u16string scheme = url.substr(0, separator);
        if (EqualsNoCase(scheme, u"https")) {
            parts.secure = true;
        } else if (!EqualsNoCase(scheme, u"http")) {
            return false;
        }
        position = separator + 3;
    }

    const size_t authorityEnd = url.find_first_of(u"/?#", position);
    std::u16string authority =
        url.substr(position, authorityEnd == std::u16string::npos ? std::u16string::npos : authorityEnd - position);
    const size_t at = authority.rfind(u'@');
    if (at != std::u16string::npos) authority.erase(0, at + 1);

    std::u16string host = authority;
    parts.port = parts.secure ? 443 : 80;
    const size_t bracketEnd = authority.rfind(u']');
    const size_t colon = authority.rfind(u':');
    if (colon != std::u16string::npos && (bracketEnd == std::u16string::npos || colon > bracketEnd)) {
        host = authority.substr(0, colon);
        const std::u16string portText = authority.substr(colon + 1);
        if (!portText.empty() && !ParsePort(portText, parts.port)) return false;
    }
    if (!ParseHost(host)) return false;
    parts.host = host;

    parts.path.clear();
    parts.query.clear();
    if (authorityEnd != std::u16string::npos) {
        const size_t fragment = url.find(u'#', authorityEnd);
        const std::u16string rest =
            url.substr(authorityEnd, fragment == std::u16string::npos ? std::u16string::npos : fragment - authorityEnd);
        const size_t mark = rest.find(u'?');
        parts.path = rest.substr(0, mark);
        if (mark != std::u16string::npos) parts.query = rest.substr(mark);
    }
    if (parts.path.empty()) parts.path.assign(1, u'/');
    return true;
}

bool IsOpenableWebAddress(const std::u16string& url) {
    for (char16_t c : url) {
        if (c <= 0x20 || c == u'"' || (c >= 0x7F && c <= 0x9F)) return false;
    }
    const size_t separator = url.find(u"://");
    if (separator == std::u16string::npos) return false;
    const std::u16string scheme = url.substr(0, separator);
    if (!EqualsNoCase(scheme, u"http") && !EqualsNoCase(scheme, u"https")) return false;
    HttpUrlParts parts;
    return SplitHttpUrl(url, parts);
}

}  // namespace pl
