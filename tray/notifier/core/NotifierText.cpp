#include "tray/notifier/core/NotifierText.h"

#include "common/core/ControlUnits.h"
#include "common/html/core/HtmlText.h"

namespace pl {

bool IsValidNotifierSentence(const std::u16string& text) {
    size_t blanks = 0;
    for (char16_t c : text) {
        if (c == u' ') ++blanks;
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 31 && c <= 126);
        if (!allowed) return false;
    }
    return blanks >= 2 && text.find(u"www") == std::u16string::npos;
}

std::u16string CleanNotifierSentence(const std::u16string& text) {
    std::u16string clean;
    clean.reserve(text.size() < kNotifierSentenceMaxUnits ? text.size() : kNotifierSentenceMaxUnits);
    for (char16_t c : text) {
        if (clean.size() >= kNotifierSentenceMaxUnits) break;
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            clean += u' ';
        } else if (c >= 32 && (c < 127 || c > 159)) {
            clean += c;
        }
    }
    // A high surrogate left at the cut has lost its pair.
    if (clean.size() == kNotifierSentenceMaxUnits && clean.back() >= 0xD800 && clean.back() <= 0xDBFF) clean.pop_back();
    return clean;
}

namespace {

// The quoted text after the first key that a double quote follows at once; false when there is none,
// it is not closed or it is empty.
bool QuotedAfter(const std::u16string& answer, const std::u16string& key, std::u16string& value) {
    const std::u16string opener = key + u"\"";
    const size_t at = answer.find(opener);
    if (at == std::u16string::npos) return false;
    const size_t begin = at + opener.size();
    const size_t end = answer.find(u'"', begin);
    if (end == std::u16string::npos || end == begin) return false;
    value = answer.substr(begin, end - begin);
    return true;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithNoCase(const std::u16string& text, const char16_t* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || Lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool ParseNotifierResponse(const std::u16string& answer, std::u16string& message, std::u16string& link) {
    if (answer.empty()) return false;
    std::u16string found;
    if (!QuotedAfter(answer, u"msg=", found)) return false;
    message = found;
    link.clear();
    std::u16string address;
    if (QuotedAfter(answer, u"link=", address)) link = address;
    return true;
}

bool IsOpenableNotifierLink(const std::u16string& link) {
    size_t rest;
    if (StartsWithNoCase(link, u"http://")) {
        rest = 7;
    } else if (StartsWithNoCase(link, u"https://")) {
        rest = 8;
    } else {
        return false;
    }
    if (link.size() <= rest) return false;
    for (char16_t c : link) {
        if (c == u' ' || IsControlUnit(c)) return false;
    }
    return true;
}

std::u16string NotifierHintMarkup(const std::u16string& message) {
    size_t length = message.size() > kNotifierHintMaxUnits ? kNotifierHintMaxUnits : message.size();
    if (length > 0 && length < message.size() && message[length - 1] >= 0xD800 && message[length - 1] <= 0xDBFF) {
        --length;  // the high half of a pair whose low half is cut off
    }
    std::u16string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = message[i];
        if (c == u'\n' || !IsControlUnit(c)) text += c;
    }
    std::u16string encoded = HtmlEncode(text);
    std::u16string markup;
    markup.reserve(encoded.size() + 16);
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != u'\n') {
            markup += encoded[i];
        } else {
            markup += u"<br>";
            if (i + 1 < encoded.size() && encoded[i + 1] == u'\n') ++i;  // "\n\n" is one break
        }
    }
    return markup;
}

}  // namespace pl
