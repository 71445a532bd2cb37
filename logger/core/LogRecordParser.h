#pragma once
// Reads one log record as the logging client sends it: UTF-16LE text
// "severity,category,process,thread,time,message" ending with a 0 unit. The first five fields never
// contain a comma; the message runs to the end of the text and may contain commas.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pl {

struct LogRecordFields {
    std::u16string severity;
    std::u16string category;
    std::u16string processId;
    std::u16string threadId;
    std::u16string time;
    std::u16string message;
};

// Parses the record in the first byteCount bytes at data (the received cbData bound; nothing past it
// is read). The text ends at its first 0 unit, which must lie inside those bytes: a record without it
// was cut short somewhere and is refused rather than shown in part. An empty record, or one with fewer
// than five commas, is refused too. On refusal fields is left untouched.
bool ParseLogRecord(const void* data, size_t byteCount, LogRecordFields& fields);

// The leading decimal number of a field, read the way the C runtime's atoi reads it: leading blanks,
// an optional sign, then digits up to the first other character. A text with no digits counts as 0;
// values beyond the 32-bit range are held at its ends.
int32_t LeadingInteger(const std::u16string& text);

}  // namespace pl
