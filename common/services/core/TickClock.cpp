#include "common/services/core/TickClock.h"

namespace pl {

uint32_t TickFromTime(uint64_t seconds, uint32_t milliseconds) {
    return static_cast<uint32_t>(seconds % kTickWrapSeconds) * 1000u + milliseconds;
}

int64_t ElapsedTicks(uint32_t start, uint32_t end) {
    int64_t elapsed = static_cast<int64_t>(end) - static_cast<int64_t>(start);
    if (elapsed < 0) elapsed += kTickWrapMilliseconds;
    return elapsed;
}

}  // namespace pl
