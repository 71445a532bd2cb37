#pragma once
// The system's millisecond clock: the current time's seconds modulo 1048576, times 1000, plus its
// milliseconds. It wraps every 1048576 seconds (about 12 days), so durations are taken with
// ElapsedMilliseconds, which undoes one wrap.

#include <cstdint>

namespace pl {

const uint32_t kTickWrapSeconds = 1048576;
const uint32_t kTickWrapMilliseconds = 1048576000;  // 0x3E800000

// The tick for a time given as whole seconds (of any epoch) and milliseconds (0 to 999).
uint32_t TickFromTime(uint64_t seconds, uint32_t milliseconds);

// end - start, plus kTickWrapMilliseconds when that is negative.
int64_t ElapsedTicks(uint32_t start, uint32_t end);

}  // namespace pl
