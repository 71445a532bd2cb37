#include "hook/outlook/core/MailCheckRules.h"

namespace pl {
namespace mailcheck {

namespace {

const char16_t kWaitText[] = u"Please wait while Penlark is checking your text";

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendHex(std::u16string& out, unsigned value, int minDigits) {
    static const char16_t digits[] = u"0123456789abcdef";
    char16_t buffer[8];
    int count = 0;
    do {
        buffer[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count < minDigits) buffer[count++] = u'0';
    out += u'%';
    while (count > 0) out += buffer[--count];
}

}  // namespace

bool HasComposeMarker(const std::u16string& title) {
    if (title.empty()) return false;
    return title.find(u"Message - ") != std::u16string::npos || title.find(u"- Message") != std::u16string::npos ||
           title.find(u"Untitled Message") != std::u16string::npos;
}

bool KeepsEditorInOutlook(const std::u16string& version) {
    const size_t dot = version.find(u'.');
    if (dot == std::u16string::npos || dot == 0) return false;
    unsigned long number = 0;
    for (size_t i = 0; i < dot; ++i) {
        const char16_t unit = version[i];
        if (unit < u'0' || unit > u'9') return false;
        number = number * 10 + static_cast<unsigned long>(unit - u'0');
        if (number > 1000000) break;  // plainly above 11; no overflow from a long run of digits
    }
    return number > 11;
}

bool IsQuoteHeader(const std::u16string& paragraph) { return paragraph.compare(0, 5, u"From:") == 0; }

bool IsBlankMailText(const std::u16string& text) {
    for (char16_t unit : text) {
        if (unit != 9 && unit != 10 && unit != 11 && unit != 12 && unit != 13 && unit != 32 && unit != 0x00A0) {
            return false;
        }
    }
    return true;
}

std::u16string CutMailText(const std::u16string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    if (end > 0 && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) --end;
    return text.substr(0, end);
}

std::u16string EscapeMailText(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() * 3);
    for (char16_t unit : text) {
        switch (unit) {
        case 9: case 10: case 13: case u'#': case u'&': case u'/': case u'?':
            AppendHex(out, unit, 2);
            continue;
        case 0x00A0: case 11: case 12: case 32:
            out += u' ';
            continue;
        case 0x2013:
            out += u'-';
            continue;
        case 0x2018: case 0x2019:
            out += u'\'';
            continue;
        case 0x201C: case 0x201D:
            out += u'"';
            continue;
        default:
            break;
        }
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
            out += unit;
        } else {
            AppendHex(out, unit, 2);
        }
    }
    return out;
}

std::u16string SummaryUrl(const std::u16string& server, const std::u16string& userId, const std::u16string& text) {
    return server + u"/client/PHPClient/summary.html?serial=" + userId + u"&text=" + EscapeMailText(text);
}

std::u16string DialogCaption(const std::u16string& subject) {
    return u"Penlark Email Check <" + (subject.empty() ? std::u16string(u"No-Subject") : subject) + u">";
}

std::u16string WaitMessage(int dots) {
    std::u16string message = kWaitText;
    for (int i = 0; i < dots && i < 4; ++i) message += u'.';
    return message;
}

std::u16string WaitPage() {
    return std::u16string(u"<html><body BGCOLOR=\"#ece9d8\" scroll=\"no\">"
                          u"<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" height=\"100%\">"
                          u"<tr><td align=\"center\" valign=\"middle\">"
                          u"<table border=\"0\" width=\"300\"><tr>"
                          u"<td id=\"waitMsg\" style=\"font-size:13pt; font-weight:bold; font-family: Arial\">") +
           kWaitText + u"</td></tr></table></td></tr></table></body></html>";
}

int NextDotCount(int dots) { return dots >= 4 || dots < 0 ? 0 : dots + 1; }

std::u16string NoResponsePage() { return u"No response from the server. Please try again."; }

}  // namespace mailcheck
}  // namespace pl
