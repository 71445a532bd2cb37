#pragma once
// The counters that the benchmark's message hook fills in the resident program's thread.

#include <windows.h>

const wchar_t kMessageCountersName[] = L"PLTrayBenchCounters";

struct WindowCount {
    UINT_PTR window;
    wchar_t className[64];
    LONG messages;
    LONG timers;
};

struct MessageCounters {
    LONG counting;  // set by the benchmark while it measures
    LONG total;
    LONG timers;
    WindowCount windows[32];
};
