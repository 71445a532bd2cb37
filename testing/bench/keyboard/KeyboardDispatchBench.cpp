// Cost of the keyboard dispatch of the thread hook registry with 1, 4 and 16 handlers on one thread:
//   dispatch: the handler walk alone, called directly on the window's thread;
//   input:    a real key event from keybd_event through the thread's hook and its handlers into the
//             focused window (no handlers: no hook at all, the baseline of the input path).
// Prints one line per handler count; exits with 1 when a handler missed a call.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/hooks/KeyboardDispatch.h"
#include "common/hooks/ThreadHookRegistry.h"
#include "common/hooks/tests/UiThread.h"
#include "testing/bench/BenchFigures.h"

namespace {

using pltest::Median;
using pltest::Seconds;

using pl::RunKeyboardHandlersOfCurrentThread;
using pl::ThreadHookRegistry;

bool CountingHandler(void* userData, UINT, bool) {
    ++*static_cast<long*>(userData);
    return false;
}

// Nanoseconds per direct dispatch, the median of several runs.
double MeasureDispatch(UiThread& ui) {
    const int calls = 200000;
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start, end;
        ui.Run([&] {
            QueryPerformanceCounter(&start);
            for (int i = 0; i < calls; ++i) RunKeyboardHandlersOfCurrentThread('X', (i & 1) != 0);
            QueryPerformanceCounter(&end);
        });
        runs.push_back(Seconds(start, end) * 1e9 / calls);
    }
    return Median(runs);
}

const int kInputPairs = 100;
const int kInputRounds = 7;

// Microseconds per real key event, the median of several rounds after one round of warm-up; -1 when
// input did not arrive.
double MeasureInput(UiThread& ui) {
    const int pairs = kInputPairs;
    std::vector<UINT> keys(pairs, 'X');
    if (!PressKeysInto(ui, keys)) return -1;
    std::vector<double> runs;
    for (int run = 0; run < kInputRounds; ++run) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        if (!PressKeysInto(ui, keys)) return -1;
        QueryPerformanceCounter(&end);
        runs.push_back(Seconds(start, end) * 1e6 / (2 * pairs + 2));
    }
    return Median(runs);
}

}  // namespace

int main() {
    UiThread ui(100, 100, 300, 200);
    if (!ui.Started() || !ui.TakeForeground()) {
        std::printf("no focused window\n");
        return 2;
    }
    std::printf("%-9s %14s %14s\n", "handlers", "dispatch ns", "input us/event");
    int status = 0;
    for (int count : {0, 1, 4, 16}) {
        std::vector<long> calls(count, 0);
        std::vector<DWORD> ids;
        ui.Run([&] {
            for (int i = 0; i < count; ++i) {
                ids.push_back(ThreadHookRegistry::AddKeyboardHandler(CountingHandler, &calls[i]));
            }
        });
        const double dispatch = MeasureDispatch(ui);
        for (long& c : calls) c = 0;
        const double input = MeasureInput(ui);
        for (long c : calls) {
            if (c != (kInputRounds + 1) * (2 * kInputPairs + 2)) status = 1;
        }
        std::printf("%-9d %14.1f %14.1f\n", count, dispatch, input);
        ui.Run([&] {
            for (DWORD id : ids) ThreadHookRegistry::RemoveKeyboardHandler(id);
        });
    }
    if (status != 0) std::printf("a handler missed key events\n");
    return status;
}
