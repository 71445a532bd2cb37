#include "common/services/core/DecimalNumber.h"

namespace pl {

bool ParseLeadingDecimal(const std::u16string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size() || text[i] < u'0' || text[i] > u'9') return false;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > limit) magnitude = limit;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

int32_t DecimalOrZero(const std::u16string& text) {
    int32_t value = 0;
    return ParseLeadingDecimal(text, value) ? value : 0;
}

}  // namespace pl
