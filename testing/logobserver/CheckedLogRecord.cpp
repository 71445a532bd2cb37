#include "testing/logobserver/CheckedLogRecord.h"

#include "logger/core/LogRecordParser.h"

namespace pl {
namespace {

// A whole field of decimal digits, optionally signed, within [minimum, maximum].
bool ReadDecimalField(const std::u16string& text, bool allowSign, int64_t minimum, int64_t maximum, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (allowSign && i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > (static_cast<int64_t>(1) << 33)) return false;  // far past any 32-bit value
    }
    value = negative ? -magnitude : magnitude;
    return value >= minimum && value <= maximum;
}

}  // namespace

bool ReadCheckedLogRecord(const void* data, size_t byteCount, CheckedLogRecord& out) {
    LogRecordFields fields;
    if (!ParseLogRecord(data, byteCount, fields)) return false;
    CheckedLogRecord checked;
    int64_t severity = 0, category = 0, processId = 0, threadId = 0;
    if (!ReadDecimalField(fields.severity, true, INT32_MIN, INT32_MAX, severity) ||
        !ReadDecimalField(fields.category, true, INT32_MIN, INT32_MAX, category) ||
        !ReadDecimalField(fields.processId, false, 0, UINT32_MAX, processId) ||
        !ReadDecimalField(fields.threadId, false, 0, UINT32_MAX, threadId) ||
        !ParseRecordTime(fields.time, checked.time)) {
        return false;
    }
    checked.severity = static_cast<int32_t>(severity);
    checked.category = static_cast<int32_t>(category);
    checked.processId = static_cast<uint32_t>(processId);
    checked.threadId = static_cast<uint32_t>(threadId);
    checked.timeText = fields.time;
    checked.message = fields.message;
    out = std::move(checked);
    return true;
}

}  // namespace pl
