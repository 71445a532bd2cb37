#pragma once
// A 64-bit millisecond count made from a 32-bit one by counting its wraparounds: what GetTickCount64
// gives where the system lacks it (Windows XP). The tick source is a parameter so that tests can make
// the 32-bit count wrap.

#include <windows.h>

namespace pl {

typedef DWORD(WINAPI* TickSource)();

// One reading of source, extended by the wraparounds seen so far. state holds the last reading in its low
// half and the wraparounds in its high half; it starts at 0 and is shared by every caller of one count.
// A reading below the previous one is a wraparound, so the count stays right while it is read at least
// once per period of the source (49.7 days for GetTickCount). Safe from any thread.
ULONGLONG ExtendTickCount(LONGLONG volatile* state, TickSource source);

}  // namespace pl
