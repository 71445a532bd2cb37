#pragma once
// The figures every benchmark reports its runs by: the median of a set of runs (the middle one, or
// the mean of the middle two for an even count) and, on Windows, the seconds between two readings of
// the performance counter. Header only: each benchmark is one program of its own.

#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace pltest {

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

#ifdef _WIN32
inline double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}
#endif

}  // namespace pltest
