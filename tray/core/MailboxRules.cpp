#include "tray/core/MailboxRules.h"

#include <algorithm>
#include <limits>

#include "common/core/ControlUnits.h"
#include "common/html/core/HtmlFolderPath.h"
#include "common/http/core/HttpUrl.h"

namespace pl {

namespace {

const char16_t kSummaryPath[] = u"/client/PHPClient/summary.html";
const int32_t kDefaultEmailTimeoutMs = 3000;
const int32_t kLongestEmailTimeoutMs = 60000;
const size_t kLongestRequestName = 64;

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool HasControl(const std::u16string& text) { return std::any_of(text.begin(), text.end(), IsControlUnit); }

// The folder of a page below "gui": the text between the first and the last '/' (or, without any '/',
// '\'); "gui" when there is neither.
std::u16string PageFolder(const std::u16string& text) {
    for (char16_t slash : {u'/', u'\\'}) {
        const size_t first = text.find(slash);
        if (first == std::u16string::npos) continue;
        const size_t last = text.rfind(slash);
        return last > first ? text.substr(first + 1, last - first - 1) : std::u16string();
    }
    return u"gui";
}

bool LooksLikeAPath(const std::u16string& text) {
    return text.find(u':') != std::u16string::npos || text[0] == u'.' || text[0] == u'\\' || text[0] == u'/';
}

int32_t Clamp(int64_t value) {
    const int64_t low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::min(high, std::max(low, value)));
}

std::u16string Decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::optional<std::u16string> UrlScheme(const std::u16string& text) {
    if (text.empty() || !IsLetter(text[0])) return std::nullopt;
    size_t i = 1;
    while (i < text.size() && (IsLetter(text[i]) || IsDigit(text[i]) || text[i] == u'+' || text[i] == u'-' ||
                               text[i] == u'.')) {
        ++i;
    }
    if (text.compare(i, 3, u"://") != 0) return std::nullopt;
    const size_t host = i + 3;
    if (host >= text.size() || text[host] == u'/' || text[host] == u'?' || text[host] == u'#') return std::nullopt;
    std::u16string scheme;
    for (size_t k = 0; k < i; ++k) scheme += Lower(text[k]);
    return scheme;
}

HtmlWindowDecision DecideHtmlWindowRequest(const std::u16string& text, bool isUrl, bool fromOwnThread,
                                           const std::u16string& htmlFolder) {
    HtmlWindowDecision decision;
    if (text.empty()) return decision;
    if (!isUrl) {
        decision.action = fromOwnThread ? HtmlWindowAction::ShowHtml : HtmlWindowAction::Refused;
        return decision;
    }
    if (const std::optional<std::u16string> scheme = UrlScheme(text)) {
        HttpUrlParts parts;
        const bool web = (*scheme == u"http" || *scheme == u"https") && SplitHttpUrl(text, parts);
        decision.action = web || fromOwnThread ? HtmlWindowAction::ShowUrl : HtmlWindowAction::Refused;
        return decision;
    }
    if (LooksLikeAPath(text)) {
        decision.path = htmlFolder + u"gui\\" + text;
        decision.folder = PageFolder(text);
        // Inside both as a path and as the file address the window makes of it, so that no escape in the
        // text means one thing to this check and another to the browser.
        const bool inside = !htmlFolder.empty() && IsWindowsPathInsideFolder(decision.path, htmlFolder) &&
                            IsFileUrlInsideFolder(u"file:///" + decision.path, htmlFolder);
        decision.action = inside || fromOwnThread ? HtmlWindowAction::ShowFile : HtmlWindowAction::Refused;
        if (decision.action == HtmlWindowAction::Refused) decision.path.clear(), decision.folder.clear();
        return decision;
    }
    // Neither an address nor a path: the browser is given it as an address, which only the resident
    // program's own pages may do.
    decision.action = fromOwnThread ? HtmlWindowAction::ShowUrl : HtmlWindowAction::Refused;
    return decision;
}

WindowPlacementRect PlaceHtmlWindow(int32_t left, int32_t top, int32_t width, int32_t height,
                                    const WindowPlacementRect& workArea) {
    const int64_t w = std::max<int32_t>(width, 0), h = std::max<int32_t>(height, 0);
    WindowPlacementRect rect;
    if (left == -1 || top == -1) {
        // An odd extra pixel goes right or below, as the work area's own centring does.
        const int64_t x = workArea.left + (static_cast<int64_t>(workArea.right) - workArea.left - w) / 2;
        const int64_t y = workArea.top + (static_cast<int64_t>(workArea.bottom) - workArea.top - h) / 2;
        rect = {Clamp(x), Clamp(y), Clamp(x + w), Clamp(y + h)};
    } else {
        rect = {left, top, Clamp(static_cast<int64_t>(left) + w), Clamp(static_cast<int64_t>(top) + h)};
    }
    return rect;
}

std::optional<std::u16string> EmailCheckAddress(const std::u16string& requestedUrl, const std::u16string& server,
                                                int32_t port) {
    if (requestedUrl.size() > kMaxEmailCheckUrlUnits || HasControl(requestedUrl)) return std::nullopt;
    const std::optional<std::u16string> scheme = UrlScheme(requestedUrl);
    if (!scheme || (*scheme != u"http" && *scheme != u"https")) return std::nullopt;
    HttpUrlParts parts;
    if (!SplitHttpUrl(requestedUrl, parts)) return std::nullopt;
    if (parts.path != kSummaryPath || parts.query.compare(0, 8, u"?serial=") != 0) return std::nullopt;
    // The configured server as the request client names it: its address, and the port unless it is 80.
    HttpUrlParts ours;
    if (server.empty() || HasControl(server) || !SplitHttpUrl(server, ours) || ours.path != u"/" ||
        !ours.query.empty()) {
        return std::nullopt;
    }
    std::u16string address = server;
    while (!address.empty() && address.back() == u'/') address.pop_back();
    if (port != 80) address += u":" + Decimal(port);
    return address + kSummaryPath + parts.query;
}

int32_t EmailCheckTimeoutMs(int32_t requested) {
    return requested <= 0 || requested > kLongestEmailTimeoutMs ? kDefaultEmailTimeoutMs : requested;
}

std::u16string EmailCheckRequestName(const std::u16string& requested) {
    std::u16string name;
    for (char16_t unit : requested) {
        if (name.size() == kLongestRequestName) break;
        if (!IsControlUnit(unit)) name += unit;
    }
    return name.empty() ? u"Unknown" : name;
}

}  // namespace pl
