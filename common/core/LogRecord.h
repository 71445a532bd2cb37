#pragma once
// The text of one log record: "severity,category,process,thread,dd/mm/yyyy hh:mm:ss,message", UTF-16LE,
// sent with its terminating NUL unit as PLCD_LOG_RECORD to the window of class "PLLOGGER". The first five
// fields never contain a comma; the message runs to the end of the text, commas included, so a reader
// splits at the first five commas only.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pl {

// The message is expanded into a buffer of this many UTF-16 units: at most 511 characters are kept.
const size_t kLogMessageBufferUnits = 512;

struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// "%d/%m/%Y %H:%M:%S": two-digit day and month, four-digit year, 24-hour clock.
std::u16string FormatRecordTime(const CivilTime& utc);

std::u16string BuildLogRecord(int severity, int category, uint32_t processId, uint32_t threadId,
                              const CivilTime& utc, const std::u16string& message);

// cbData of the packet that carries the record: its units and the terminating NUL, two bytes each.
inline size_t LogRecordByteCount(const std::u16string& record) { return (record.size() + 1) * 2; }

// Decimal text of a signed number, in UTF-16.
std::u16string DecimalText(int64_t value);

// The time field read back: "dd/mm/yyyy hh:mm:ss" with every digit in place and values in their
// calendar ranges; anything else fails and leaves out untouched.
bool ParseRecordTime(const std::u16string& text, CivilTime& out);

}  // namespace pl
