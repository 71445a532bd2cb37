#include "common/core/LogRecord.h"

namespace pl {
namespace {

void AppendPadded(std::u16string& out, int value, int width) {
    std::u16string digits = DecimalText(value < 0 ? 0 : value);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
    out += digits;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int TwoDigits(const std::u16string& text, size_t at) { return (text[at] - u'0') * 10 + (text[at + 1] - u'0'); }

}  // namespace

std::u16string DecimalText(int64_t value) {
    std::u16string out;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) out.insert(out.begin(), u'-');
    return out;
}

std::u16string FormatRecordTime(const CivilTime& t) {
    std::u16string out;
    AppendPadded(out, t.day, 2);
    out += u'/';
    AppendPadded(out, t.month, 2);
    out += u'/';
    AppendPadded(out, t.year, 4);
    out += u' ';
    AppendPadded(out, t.hour, 2);
    out += u':';
    AppendPadded(out, t.minute, 2);
    out += u':';
    AppendPadded(out, t.second, 2);
    return out;
}

std::u16string BuildLogRecord(int severity, int category, uint32_t processId, uint32_t threadId,
                              const CivilTime& utc, const std::u16string& message) {
    std::u16string out;
    out.reserve(40 + message.size());
    out += DecimalText(severity);
    out += u',';
    out += DecimalText(category);
    out += u',';
    out += DecimalText(processId);
    out += u',';
    out += DecimalText(threadId);
    out += u',';
    out += FormatRecordTime(utc);
    out += u',';
    out += message;
    return out;
}

bool ParseRecordTime(const std::u16string& text, CivilTime& out) {
    static const char16_t kShape[] = u"00/00/0000 00:00:00";
    if (text.size() != 19) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kShape[i] == u'0' ? !IsDigit(text[i]) : text[i] != kShape[i]) return false;
    }
    CivilTime t;
    t.day = TwoDigits(text, 0);
    t.month = TwoDigits(text, 3);
    t.year = TwoDigits(text, 6) * 100 + TwoDigits(text, 8);
    t.hour = TwoDigits(text, 11);
    t.minute = TwoDigits(text, 14);
    t.second = TwoDigits(text, 17);
    // 60 admits a leap second.
    if (t.day < 1 || t.day > 31 || t.month < 1 || t.month > 12 || t.hour > 23 || t.minute > 59 ||
        t.second > 60) {
        return false;
    }
    out = t;
    return true;
}

}  // namespace pl
