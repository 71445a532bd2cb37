#include "common/core/LogRecord.h"

namespace pl {
namespace {

void AppendPadded(std::u16string& out, int value, int width) {
    std::u16string digits = DecimalText(value < 0 ? 0 : value);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
    out += digits;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A whole field of decimal digits, optionally signed, within [minimum, maximum].
bool ParseDecimalField(const std::u16string& text, bool allowSign, int64_t minimum, int64_t maximum,
                       int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (allowSign && i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > (static_cast<int64_t>(1) << 33)) return false;  // far past any 32-bit value
    }
    value = negative ? -magnitude : magnitude;
    return value >= minimum && value <= maximum;
}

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

bool ParseLogRecord(const void* data, size_t byteCount, LogRecordFields& out) {
    if (data == nullptr) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t units = byteCount / 2;
    std::u16string text;
    bool terminated = false;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0) {
            terminated = true;
            break;
        }
        text += unit;
    }
    if (!terminated) return false;

    std::u16string fields[5];
    size_t start = 0;
    for (auto& field : fields) {
        const size_t comma = text.find(u',', start);
        if (comma == std::u16string::npos) return false;
        field = text.substr(start, comma - start);
        start = comma + 1;
    }

    LogRecordFields parsed;
    int64_t severity = 0, category = 0, processId = 0, threadId = 0;
    if (!ParseDecimalField(fields[0], true, INT32_MIN, INT32_MAX, severity) ||
        !ParseDecimalField(fields[1], true, INT32_MIN, INT32_MAX, category) ||
        !ParseDecimalField(fields[2], false, 0, UINT32_MAX, processId) ||
        !ParseDecimalField(fields[3], false, 0, UINT32_MAX, threadId) ||
        !ParseRecordTime(fields[4], parsed.time)) {
        return false;
    }
    parsed.severity = static_cast<int32_t>(severity);
    parsed.category = static_cast<int32_t>(category);
    parsed.processId = static_cast<uint32_t>(processId);
    parsed.threadId = static_cast<uint32_t>(threadId);
    parsed.timeText = fields[4];
    parsed.message = text.substr(start);
    out = std::move(parsed);
    return true;
}

}  // namespace pl
