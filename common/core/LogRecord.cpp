#include "common/core/LogRecord.h"

namespace pl {
namespace {

void AppendPadded(std::u16string& out, int value, int width) {
    std::u16string digits = DecimalText(value < 0 ? 0 : value);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
    out += digits;
}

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

}  // namespace pl
