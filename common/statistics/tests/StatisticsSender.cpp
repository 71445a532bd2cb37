// statistics_sender <count> <event text>: records the event count times, then ends with 0.
#include <windows.h>

#include <cwchar>

#include "common/statistics/StatisticsClient.h"

using pl::AddStatistic;

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const long count = wcstol(argv[1], nullptr, 10);
    for (long i = 0; i < count; ++i) AddStatistic(argv[2]);
    return 0;
}
