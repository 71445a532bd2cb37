// What the hook library costs the applications it is mapped into, per key:
//   procedure: the hook procedure called directly for an ordinary key ('X', down and up in turn) on the
//              thread of a focused window, in a served process and in one it never serves (one of the
//              system's own programs);
//   input:     a real key event from keybd_event through the hook into the focused window, against the
//              same path with no hook at all (Wine's own key delivery).
// Then the size of Hookwire.dll as built and as shipped. Exits with 1 when input went missing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/hooks/tests/UiThread.h"
#include "hook/HookProcess.h"
#include "hook/KeyboardHook.h"
#include "testing/bench/BenchFigures.h"

namespace {

using pltest::Median;
using pltest::Seconds;

// Nanoseconds per direct call, the median of several runs on the window's thread. With HC_NOREMOVE
// the procedure looks at nothing and only hands the key on (CallNextHookEx): the floor of every call.
double MeasureProcedure(UiThread& ui, int code = HC_ACTION) {
    const int calls = 100000;
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start, end;
        ui.Run([&] {
            QueryPerformanceCounter(&start);
            for (int i = 0; i < calls; ++i) {
                const LPARAM data = (i & 1) ? static_cast<LPARAM>(0xC0000001u) : 1;
                pl::HotKeyHookProc(code, 'X', data);
            }
            QueryPerformanceCounter(&end);
        });
        runs.push_back(Seconds(start, end) * 1e9 / calls);
    }
    return Median(runs);
}

// Microseconds per real key event, the median of several rounds after a warm-up; -1 when keys went missing.
double MeasureInput(UiThread& ui) {
    const int pairs = 100;
    std::vector<UINT> keys(pairs, 'X');
    if (!PressKeysInto(ui, keys)) return -1;
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        if (!PressKeysInto(ui, keys)) return -1;
        QueryPerformanceCounter(&end);
        runs.push_back(Seconds(start, end) * 1e6 / (2 * pairs + 2));
    }
    return Median(runs);
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring BinFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

}  // namespace

int main() {
    UiThread ui(100, 100, 300, 200);
    if (!ui.Started() || !ui.TakeForeground()) {
        std::printf("no focused window\n");
        return 2;
    }
    int status = 0;
    const double baseline = MeasureInput(ui);
    HHOOK hook = nullptr;
    ui.Run([&] { pl::InstallKeyboardHook(ui.ThreadId(), &hook); });
    if (!hook) {
        std::printf("the hook could not be set\n");
        return 2;
    }
    std::printf("%-34s %14s %16s\n", "process", "procedure ns", "input us/event");
    std::printf("%-34s %14s %16.1f\n", "(no hook: Wine's key delivery)", "-", baseline);
    if (baseline < 0) status = 1;

    ui.Run([] { pl::EnsureHookStarted(); });
    std::printf("%-34s %14.1f %16s\n", "(handed on only: CallNextHookEx)", MeasureProcedure(ui, HC_NOREMOVE), "-");
    const double servedCall = MeasureProcedure(ui);
    const double servedInput = MeasureInput(ui);
    std::printf("%-34s %14.1f %16.1f\n", "served (this program)", servedCall, servedInput);

    ui.Run([] {
        pl::HookProcess().exeLower = L"plenrichment.exe";
        pl::HookProcess().systemProgram = true;
    });
    const double neverCall = MeasureProcedure(ui);
    const double neverInput = MeasureInput(ui);
    std::printf("%-34s %14.1f %16.1f\n", "never served (plenrichment.exe)", neverCall, neverInput);
    if (servedInput < 0 || neverInput < 0) status = 1;
    ui.Run([] { pl::UninstallKeyboardHook(); });

    const std::wstring bin = BinFolder();
    std::printf("Hookwire.dll: %lld bytes as built (with debug information), %lld bytes as shipped\n",
                FileSize(bin + L"Hookwire.dll"), FileSize(bin + L"..\\ship\\Hookwire.dll"));
    if (status != 0) std::printf("key events went missing\n");
    return status;
}
