#include "logger/core/LogRowModel.h"

namespace pl {
namespace {

struct SeverityStyle {
    const char16_t* name;
    ColourNumber colour;
};

const SeverityStyle kSeverities[] = {
    {u"Debug", 0x787878},
    {u"Info", 0x000000},
    {u"Warning", 0xFF5500},
    {u"Error", 0xFF0000},
};

const char16_t* const kCategories[] = {
    u"UNKNOWN", u"TRAY", u"TRAY NOTIFIER", u"HOOK", u"HOOK NOTIFIER", u"STATISTICS", u"LOGIC", u"GUI",
};

template <typename T, size_t N>
constexpr int32_t CountOf(const T (&)[N]) {
    return static_cast<int32_t>(N);
}

}  // namespace

std::u16string CategoryName(int32_t category) {
    if (category >= 0 && category < CountOf(kCategories)) return kCategories[category];
    return u"NOT RECOGNIZED";
}

ColourNumber ScaleColor(ColourNumber colour, int percent) {
    ColourNumber scaled = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = (colour >> shift) & 0xFF;
        scaled |= ((channel * static_cast<uint32_t>(percent) / 100) & 0xFF) << shift;
    }
    return scaled;
}

uint32_t RecordProcessId(const LogRecordFields& fields) {
    return static_cast<uint32_t>(LeadingInteger(fields.processId));
}

LogRow LogRowBuilder::Build(const LogRecordFields& fields, const std::u16string& processName) {
    LogRow row;
    const int32_t severity = LeadingInteger(fields.severity);
    if (severity >= 0 && severity < CountOf(kSeverities)) {
        row.severityName = kSeverities[severity].name;
        row.colour = kSeverities[severity].colour;
    } else {
        row.severityName = fields.severity;
        row.colour = previousColour_;
    }
    previousColour_ = row.colour;

    row.categoryName = CategoryName(LeadingInteger(fields.category));
    row.processText = processName + u" (" + fields.processId + u")";
    row.threadId = fields.threadId;
    row.time = fields.time;
    row.message = fields.message;
    return row;
}

}  // namespace pl
