#pragma once
// A millisecond clock that wraps every 1048576 seconds; durations are taken with ElapsedMilliseconds.

#include <windows.h>

#include "common/core/LogRecord.h"

namespace pl {

// The current time's seconds modulo 1048576, times 1000, plus its milliseconds.
DWORD GetTickMilliseconds();
// end - start, plus 1048576000 when that is negative (one wrap between them).
DWORD ElapsedMilliseconds(DWORD start, DWORD end);
DWORD MillisecondsSince(DWORD start);

// The current time in UTC, in whole seconds, as log and statistics records write it.
CivilTime CurrentUtcTime();

}  // namespace pl
