#include "common/html/core/HtmlFolderPath.h"

namespace pl {
namespace {

// Case folding for paths: Basic Latin and the Latin-1 letters. Other units are compared exactly,
// which can only make a path of ours look foreign, never the other way round.
char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

std::u16string Fold(const std::u16string& text) {
    std::u16string result = text;
    for (char16_t& c : result) c = FoldCase(c);
    return result;
}

bool StartsWithFolded(const std::u16string& text, const std::u16string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
    }
    return true;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Decodes the %-escapes of ASCII characters. An escape of a byte above 0x7F (whose meaning depends on
// the code page the browser assumed), a malformed escape and an escaped "%" (which a second decoding
// somewhere else would read again) give nothing.
std::optional<std::u16string> DecodeEscapes(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            result += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const int value = high * 16 + low;
        if (value >= 0x80 || value == '%') return std::nullopt;
        result += static_cast<char16_t>(value);
        i += 2;
    }
    return result;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// A segment that Windows reads exactly as it is written.
bool IsPlainSegment(const std::u16string& segment) {
    for (char16_t c : segment) {
        if (c < 0x20) return false;
        switch (c) {
        case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
            return false;
        default:
            break;
        }
    }
    const char16_t last = segment.back();
    return last != u'.' && last != u' ';
}

// Appends the segments of rest (separated by "\" or "/") to path, resolving "." and "..".
bool AppendSegments(const std::u16string& rest, CanonicalPath& path) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::u16string segment = rest.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == u".") continue;
        if (segment == u"..") {
            if (path.segments.empty()) return false;
            path.segments.pop_back();
            continue;
        }
        if (!IsPlainSegment(segment)) return false;
        path.segments.push_back(Fold(segment));
    }
    return true;
}

// text is a drive path "X:" or "X:\..." (a "|" may stand for the colon in URLs).
bool HasDrive(const std::u16string& text, bool allowBar) {
    if (text.size() < 2 || !IsDriveLetter(text[0])) return false;
    if (text[1] != u':' && !(allowBar && text[1] == u'|')) return false;
    return text.size() == 2 || IsSeparator(text[2]);
}

std::optional<CanonicalPath> DrivePath(const std::u16string& text) {
    CanonicalPath path;
    path.root = std::u16string(1, FoldCase(text[0])) + u":";
    if (!AppendSegments(text.substr(2), path)) return std::nullopt;
    return path;
}

// text starts after the two leading separators of a UNC path: "server\share\...".
std::optional<CanonicalPath> UncPath(const std::u16string& text) {
    size_t hostEnd = 0;
    while (hostEnd < text.size() && !IsSeparator(text[hostEnd])) ++hostEnd;
    size_t shareEnd = hostEnd + 1;
    while (shareEnd < text.size() && !IsSeparator(text[shareEnd])) ++shareEnd;
    if (hostEnd == 0 || shareEnd > text.size() || shareEnd == hostEnd + 1) return std::nullopt;
    const std::u16string host = text.substr(0, hostEnd);
    const std::u16string share = text.substr(hostEnd + 1, shareEnd - hostEnd - 1);
    if (!IsPlainSegment(host) || !IsPlainSegment(share) || host == u".." || share == u"..") return std::nullopt;
    CanonicalPath path;
    path.root = u"\\\\" + Fold(host) + u"\\" + Fold(share);
    if (shareEnd < text.size() && !AppendSegments(text.substr(shareEnd + 1), path)) return std::nullopt;
    return path;
}

size_t CountLeadingSeparators(const std::u16string& text) {
    size_t count = 0;
    while (count < text.size() && IsSeparator(text[count])) ++count;
    return count;
}

}  // namespace

std::optional<CanonicalPath> CanonicalPathFromFileUrl(const std::u16string& url) {
    static const std::u16string kScheme = u"file:";
    if (!StartsWithFolded(url, kScheme)) return std::nullopt;
    std::u16string rest = url.substr(kScheme.size());
    const size_t tail = rest.find_first_of(u"?#");
    if (tail != std::u16string::npos) rest.erase(tail);
    const std::optional<std::u16string> decoded = DecodeEscapes(rest);
    if (!decoded) return std::nullopt;

    const size_t separators = CountLeadingSeparators(*decoded);
    std::u16string path = decoded->substr(separators);
    static const std::u16string kLocalHost = u"localhost";
    if (separators >= 2 && StartsWithFolded(path, kLocalHost) && path.size() > kLocalHost.size() &&
        IsSeparator(path[kLocalHost.size()])) {
        const std::u16string afterHost = path.substr(kLocalHost.size());
        const std::u16string local = afterHost.substr(CountLeadingSeparators(afterHost));
        if (HasDrive(local, true)) return DrivePath(local);
    }
    if (HasDrive(path, true)) return DrivePath(path);
    if (separators == 2) return UncPath(path);
    return std::nullopt;
}

std::optional<CanonicalPath> CanonicalPathFromWindowsPath(const std::u16string& text) {
    if (HasDrive(text, false)) return DrivePath(text);
    if (CountLeadingSeparators(text) == 2) return UncPath(text.substr(2));
    return std::nullopt;
}

namespace {

bool IsInside(const std::optional<CanonicalPath>& file, const std::u16string& folder) {
    const std::optional<CanonicalPath> base = CanonicalPathFromWindowsPath(folder);
    if (!base || !file || file->root != base->root || file->segments.size() <= base->segments.size()) return false;
    for (size_t i = 0; i < base->segments.size(); ++i) {
        if (file->segments[i] != base->segments[i]) return false;
    }
    return true;
}

}  // namespace

bool IsFileUrlInsideFolder(const std::u16string& url, const std::u16string& folder) {
    return IsInside(CanonicalPathFromFileUrl(url), folder);
}

bool IsWindowsPathInsideFolder(const std::u16string& path, const std::u16string& folder) {
    return IsInside(CanonicalPathFromWindowsPath(path), folder);
}

bool IsAboutBlank(const std::u16string& url) {
    static const std::u16string kBlank = u"about:blank";
    return url.size() == kBlank.size() && StartsWithFolded(url, kBlank);
}

}  // namespace pl
