#pragma once
// A log record read the way tests need it: exactly as the logging client writes it, and nothing looser.
// The viewer's reader splits the text (bounded by the packet's size); on top of that every number must
// be a whole decimal field in its range and the time must have its exact shape, so a sender that writes
// a malformed record fails the test instead of being shown leniently.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/core/LogRecord.h"

namespace pl {

struct CheckedLogRecord {
    int32_t severity = 0;
    int32_t category = 0;
    uint32_t processId = 0;
    uint32_t threadId = 0;
    CivilTime time;
    std::u16string timeText;  // the time field as sent
    std::u16string message;   // everything after the fifth comma
};

// False (out untouched) for anything but a well-formed record inside the first byteCount bytes.
bool ReadCheckedLogRecord(const void* data, size_t byteCount, CheckedLogRecord& out);

}  // namespace pl
