#pragma once
// The text of one log record: "severity,category,process,thread,dd/mm/yyyy hh:mm:ss,message". The first
// five fields never contain a comma; the message runs to the end.

#include <cstdint>
#include <string>

namespace pl {

struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// "%d/%m/%Y %H:%M:%S": two-digit day and month, four-digit year, 24-hour clock.
std::u16string FormatRecordTime(const CivilTime& utc);

std::u16string BuildLogRecord(int severity, int category, uint32_t processId, uint32_t threadId,
                              const CivilTime& utc, const std::u16string& message);

// Decimal text of a signed number, in UTF-16.
std::u16string DecimalText(int64_t value);

}  // namespace pl
