// What one LogMessage call costs: with no viewer (the usual case: the lookup only), the lookup by itself,
// and, for comparison, with a viewer window of this process taking every record on its own thread.
//   log_benchmark [calls]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cstdlib>

#include "common/services/Log.h"
#include "common/wire/WireProtocol.h"
#include "testing/logobserver/LogObserver.h"

namespace {

using pl::LogInfo;
using pl::LogLogic;
using pl::LogMessage;

double MeasureNanosecondsPerCall(int calls) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i) {
        LogMessage(LogInfo, LogLogic, L"[%s] benchmark record %d of %d", L"Bench", i, calls);
    }
    QueryPerformanceCounter(&end);
    return 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / calls;
}

// The lookup alone, which is all that a call without a viewer does.
double MeasureLookupNanoseconds(int calls) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i) FindWindowW(pl::wire::peer::kLoggerClass, nullptr);
    QueryPerformanceCounter(&end);
    return 1e9 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart / calls;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int calls = argc > 1 ? _wtoi(argv[1]) : 200000;
    if (FindWindowW(pl::wire::peer::kLoggerClass, nullptr) != nullptr) {
        std::printf("a log viewer is running: the no-viewer figure would be wrong\n");
        return 1;
    }
    MeasureNanosecondsPerCall(calls / 10 + 1);  // warm-up
    const double without = MeasureNanosecondsPerCall(calls);
    std::printf("%-8s LogMessage, no viewer:   %10.0f ns per call (%d calls)\n", sizeof(void*) == 8 ? "win64" : "win32",
                without, calls);
    std::printf("%-8s FindWindowW alone:        %10.0f ns per call (%d calls)\n", sizeof(void*) == 8 ? "win64" : "win32",
                MeasureLookupNanoseconds(calls), calls);
    {
        LogObserver viewer;
        const int viewerCalls = calls / 20 + 1;
        const double with = MeasureNanosecondsPerCall(viewerCalls);
        viewer.WaitForCount(static_cast<size_t>(viewerCalls), 60000);
        std::printf("%-8s LogMessage, with viewer: %10.0f ns per call (%d calls, %u received)\n",
                    sizeof(void*) == 8 ? "win64" : "win32", with, viewerCalls,
                    static_cast<unsigned>(viewer.Records().size()));
    }
    return 0;
}
