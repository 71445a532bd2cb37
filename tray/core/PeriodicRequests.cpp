#include "tray/core/PeriodicRequests.h"

#include "common/statistics/core/StatFileRules.h"

namespace pl {

const char16_t kPeriodicRequestsVersion[] = u"1.00.6033.0";

namespace {

std::u16string Decimal(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Leading decimal digits (an optional sign first); anything else ends the number, none gives 0.
int32_t LeadingNumber(const std::u16string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > INT32_MAX) return 0;  // no sane size: nothing shown rather than a wrapped one
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

uint32_t PeriodicTimerMs(bool present, uint32_t value, uint32_t defaultMs) {
    const uint32_t period = present ? value : defaultMs;
    return period < kPeriodicTimerFloorMs ? kPeriodicTimerFloorMs : period;
}

std::u16string BuildInstallReportUrl(const std::u16string& webServer, const std::u16string& userId, int32_t dist,
                                     const OptionalText& offer, const OptionalText& stubUniqueId) {
    std::u16string url = webServer + u"/freetrial/action.php?id=6&serial=" + FormUrlEncode(userId) + u"&dist=" +
                         Decimal(dist) + u"&version=" + FormUrlEncode(kPeriodicRequestsVersion);
    if (offer.present) url += u"&offer=" + FormUrlEncode(offer.text);
    if (stubUniqueId.present) url += u"&StubUniqueId=" + FormUrlEncode(stubUniqueId.text);
    return url;
}

std::u16string BuildCheckGrammarUrl(const std::u16string& notifierServer, const std::u16string& userId, int32_t dist,
                                    const std::u16string& clientIp, bool hasInstallOption, int32_t installOption,
                                    const OptionalText& offer) {
    std::u16string url = notifierServer + u"/client/PHPClient/checkgrammar.php?id=" + FormUrlEncode(userId) +
                         u"&dist=" + Decimal(dist) + u"&version=" + FormUrlEncode(kPeriodicRequestsVersion);
    if (!clientIp.empty()) url += u"&clientIP=" + FormUrlEncode(clientIp);
    if (hasInstallOption) url += u"&installOption=" + Decimal(installOption);
    if (offer.present) url += u"&offer=" + FormUrlEncode(offer.text);
    return url;
}

std::string FormEncodeBytes(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                          c == '-' || c == '.' || c == '_';
        if (kept) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string BuildCheckGrammarBody(const std::string& sentenceBytes) { return "sentence=" + FormEncodeBytes(sentenceBytes); }

bool ParsePromotionAnswer(const std::u16string& answer, PromotionOffer& offer) {
    const size_t link = answer.find(u"link=");
    if (link == std::u16string::npos) return false;
    const size_t widthStart = link + 5;
    // The first comma is looked for from one character past the width's start: an empty width is
    // no promotion.
    const size_t firstComma = answer.find(u',', widthStart + 1);
    if (firstComma == std::u16string::npos) return false;
    const size_t secondComma = answer.find(u',', firstComma + 1);
    if (secondComma == std::u16string::npos) return false;
    offer.width = LeadingNumber(answer.substr(widthStart, firstComma - widthStart));
    offer.height = LeadingNumber(answer.substr(firstComma + 1, secondComma - firstComma - 1));
    offer.url = answer.substr(secondComma + 1);
    if (offer.url.size() >= 2 && offer.url.front() == u'"' && offer.url.back() == u'"') {
        offer.url = offer.url.substr(1, offer.url.size() - 2);
    }
    return true;
}

}  // namespace pl
