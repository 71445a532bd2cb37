#include "common/services/Clock.h"

#include "common/services/core/TickClock.h"

namespace pl {

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
const ULONGLONG kUnixEpochAsFileTime = 116444736000000000ULL;

}  // namespace

DWORD GetTickMilliseconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    const ULONGLONG sinceEpoch = ticks.QuadPart > kUnixEpochAsFileTime ? ticks.QuadPart - kUnixEpochAsFileTime : 0;
    const ULONGLONG milliseconds = sinceEpoch / 10000;
    return TickFromTime(milliseconds / 1000, static_cast<uint32_t>(milliseconds % 1000));
}

DWORD ElapsedMilliseconds(DWORD start, DWORD end) { return static_cast<DWORD>(ElapsedTicks(start, end)); }

DWORD MillisecondsSince(DWORD start) { return ElapsedMilliseconds(start, GetTickMilliseconds()); }

CivilTime CurrentUtcTime() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    CivilTime utc;
    utc.year = now.wYear;
    utc.month = now.wMonth;
    utc.day = now.wDay;
    utc.hour = now.wHour;
    utc.minute = now.wMinute;
    utc.second = now.wSecond;
    return utc;
}

}  // namespace pl
