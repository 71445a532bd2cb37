#include "logger/core/LogRecordParser.h"

#include <array>
#include <limits>

namespace pl {
namespace {

const size_t kFieldsBeforeMessage = 5;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

char16_t UnitAt(const uint8_t* bytes, size_t index) {
    // Little-endian, assembled byte by byte: the sender's buffer carries no alignment promise.
    return static_cast<char16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

}  // namespace

bool ParseLogRecord(const void* data, size_t byteCount, LogRecordFields& fields) {
    if (data == nullptr) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const size_t units = byteCount / 2;  // an odd last byte cannot hold a unit

    size_t length = 0;
    while (length < units && UnitAt(bytes, length) != 0) ++length;
    if (length == units || length == 0) return false;  // no terminator inside the bound, or empty

    std::u16string text(length, u'\0');
    for (size_t i = 0; i < length; ++i) text[i] = UnitAt(bytes, i);

    std::array<size_t, kFieldsBeforeMessage> commas{};
    size_t found = 0;
    for (size_t i = 0; i < text.size() && found < kFieldsBeforeMessage; ++i) {
        if (text[i] == u',') commas[found++] = i;
    }
    if (found < kFieldsBeforeMessage) return false;

    auto between = [&text](size_t from, size_t to) { return text.substr(from, to - from); };
    fields.severity = between(0, commas[0]);
    fields.category = between(commas[0] + 1, commas[1]);
    fields.processId = between(commas[1] + 1, commas[2]);
    fields.threadId = between(commas[2] + 1, commas[3]);
    fields.time = between(commas[3] + 1, commas[4]);
    fields.message = text.substr(commas[4] + 1);
    return true;
}

int32_t LeadingInteger(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > limit) {
            magnitude = limit;
            // Keep consuming digits; the value stays at the end of the range.
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace pl
