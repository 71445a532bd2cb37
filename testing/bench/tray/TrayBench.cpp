// The resident program's costs under Wine, as figures (not a test): how long PLEnrichment.exe takes from
// its start to the title "PlTrayWnd" (the moment another process can find it), and what it costs while
// nobody uses it: the messages its user-interface thread wakes up for (timers among them, per window)
// and the CPU time it uses over a quiet period.
//   pl_tray_bench [starts=5] [idle seconds=60]
// The program runs from a test program folder with the engine and the component stand-ins.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "common/wire/WireProtocol.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/bench/tray/MessageCounters.h"

namespace {

using namespace pl::wire;

struct Installed {
    pltest::TestProgramFolder folder{L"bench"};
    Installed() {
        folder.Add(L"PLEnrichment.exe");
        folder.AddHtml();
        folder.WriteSettings();
        folder.Add(L"PLEngine.dll");
        folder.RegisterServer(L"PLEngine.dll");
        folder.Add(L"pl_hook_double.dll", L"Hookwire.dll");
        folder.Add(L"pl_mousehook_double.dll", L"PLMouseHook.dll");
        folder.Add(L"pl_capture_double.dll", L"PickTextX.dll");
        folder.Add(pltest::Win64BinFolder() + L"pl_tray64_double.exe", L"PLTray64.exe");
    }
};

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND FindTray(DWORD processId) {
    for (HWND window = FindWindowW(peer::kTrayClass, peer::kTrayTitle); window;
         window = FindWindowExW(nullptr, window, peer::kTrayClass, peer::kTrayTitle)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

void Close(pltest::ChildProcess& process) {
    if (const HWND tray = FindTray(process.Id())) PostMessageW(tray, WM_PL_CLOSE_WINDOW, 0, 0);
    process.WaitForExit(20000);
}

// Start to title, in milliseconds; negative when the title never came.
double TimeToTitle(Installed& installed) {
    pltest::ChildProcess process;
    LARGE_INTEGER started, titled;
    QueryPerformanceCounter(&started);
    if (!process.Start(installed.folder.Path() + L"PLEnrichment.exe")) return -1;
    const DWORD deadline = GetTickCount() + 30000;
    while (!FindTray(process.Id())) {
        if (GetTickCount() > deadline) return -1;
        Sleep(1);
    }
    QueryPerformanceCounter(&titled);
    Close(process);
    return Milliseconds(started, titled);
}

ULONGLONG CpuTime100ns(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    const ULONGLONG k = (static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = (static_cast<ULONGLONG>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
    return k + u;
}

int MeasureIdle(Installed& installed, int seconds) {
    const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(MessageCounters),
                                              kMessageCountersName);
    MessageCounters* counters = static_cast<MessageCounters*>(
        MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(MessageCounters)));
    ZeroMemory(counters, sizeof *counters);

    pltest::ChildProcess process;
    if (!process.Start(installed.folder.Path() + L"PLEnrichment.exe")) return 1;
    HWND tray = nullptr;
    for (DWORD deadline = GetTickCount() + 30000; !(tray = FindTray(process.Id())) && GetTickCount() < deadline;)
        Sleep(10);
    if (!tray) return 2;
    // The start-up's own traffic settles first.
    Sleep(5000);
    const HMODULE hookModule = LoadLibraryW((pltest::TestBinFolder() + L"pl_tray_bench_hook.dll").c_str());
    const HOOKPROC hook = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(hookModule, "CountMessages")));
    const HHOOK installed_hook = SetWindowsHookExW(WH_GETMESSAGE, hook, hookModule,
                                                   GetWindowThreadProcessId(tray, nullptr));
    if (!installed_hook) {
        wprintf(L"idle: the message hook could not be set (error %lu)\n", GetLastError());
        Close(process);
        return 3;
    }
    // A posted WM_NULL maps the hook into the thread before the counting starts.
    PostMessageW(tray, WM_NULL, 0, 0);
    Sleep(500);
    const ULONGLONG cpuBefore = CpuTime100ns(process.Handle());
    wprintf(L"CPU used by the start-up: %.1f ms\n", cpuBefore / 10000.0);
    InterlockedExchange(&counters->counting, 1);
    // One message of ours, so that the figures show the hook counts at all.
    PostMessageW(tray, WM_NULL, 0, 0);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    InterlockedExchange(&counters->counting, 0);
    const ULONGLONG cpuAfter = CpuTime100ns(process.Handle());
    UnhookWindowsHookEx(installed_hook);

    const double perMinute = 60.0 / seconds;
    wprintf(
        L"idle over %d s (the benchmark's own WM_NULL included): %ld messages taken (%.1f per minute), %ld of them "
        L"WM_TIMER (%.1f per minute); CPU %.1f ms "
        L"(%.2f ms per minute)\n",
        seconds, counters->total, counters->total * perMinute, counters->timers, counters->timers * perMinute,
        (cpuAfter - cpuBefore) / 10000.0, (cpuAfter - cpuBefore) / 10000.0 * perMinute);
    for (const WindowCount& window : counters->windows) {
        if (!window.window && !window.messages) break;
        wprintf(L"  window %#lx [%ls]: %ld messages, %ld timers\n", static_cast<unsigned long>(window.window),
                window.window ? window.className : L"(thread)", window.messages, window.timers);
    }
    Close(process);
    FreeLibrary(hookModule);
    UnmapViewOfFile(counters);
    CloseHandle(mapping);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int starts = argc > 1 ? _wtoi(argv[1]) : 5;
    const int idleSeconds = argc > 2 ? _wtoi(argv[2]) : 60;
    Installed installed;
    std::vector<double> times;
    // The first start pays for loading the programs from disk; it is shown apart.
    for (int i = 0; i < starts + 1; ++i) times.push_back(TimeToTitle(installed));
    wprintf(L"start to \"PlTrayWnd\": first %.0f ms", times[0]);
    std::vector<double> warm(times.begin() + 1, times.end());
    std::sort(warm.begin(), warm.end());
    if (!warm.empty()) {
        wprintf(L"; then over %d starts min %.0f ms, median %.0f ms, max %.0f ms", static_cast<int>(warm.size()),
                warm.front(), warm[warm.size() / 2], warm.back());
    }
    wprintf(L"\n");
    return idleSeconds > 0 ? MeasureIdle(installed, idleSeconds) : 0;
}
