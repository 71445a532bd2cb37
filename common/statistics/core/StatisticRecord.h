#pragma once
// The text of one usage record, "event<dd/mm/yyyy hh:mm:ss>" with the time in UTC, and the rules for
// taking one out of a received packet. The record travels and is stored in the ANSI code page; the
// conversion is the sender's (Windows) business, so this layer works on UTF-16 text and raw bytes.

#include <cstddef>
#include <optional>
#include <string>

#include "common/core/LogRecord.h"

namespace pl {

// Event texts formatted printf-style are cut to this many UTF-16 units.
constexpr size_t kMaxStatisticEventUnits = 511;

// The longest record the manager keeps. A formatted event of 511 units is at most 1,022 bytes in a
// double-byte code page, plus 21 bytes of time; anything far longer did not come from a statistics
// client and would only fill memory and the file.
constexpr size_t kMaxStatisticRecordBytes = 2048;

// True when every field lies in its calendar range (years 1601 to 9999, the range Windows dates have).
bool IsFormattableTime(const CivilTime& utc);

// "event<time>"; the part between the brackets is empty when there is no time or it cannot be
// formatted.
std::u16string BuildStatisticRecordText(const std::u16string& eventText, const std::optional<CivilTime>& utc);

enum class StatisticPacketStatus {
    Accepted,  // record holds the bytes up to the first 0 byte inside the packet
    TooLong,   // the record would exceed kMaxStatisticRecordBytes; record is empty
};

// The record of a statistic packet: the bytes at data up to the first 0 byte, never past size.
// A null data pointer gives an empty record.
StatisticPacketStatus ExtractStatisticRecord(const void* data, size_t size, std::string& record);

}  // namespace pl
