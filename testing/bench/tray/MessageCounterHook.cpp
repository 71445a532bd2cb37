// A WH_GETMESSAGE hook for the resident program's idle benchmark: set on the program's user-interface
// thread, it counts the messages that thread takes from its queue (timers among them), per window, in
// a shared section the benchmark reads. Nothing runs at load; the counters are opened at the first call.
#include <windows.h>

#include "testing/bench/tray/MessageCounters.h"

namespace {

HINSTANCE g_module = nullptr;
MessageCounters* g_counters = nullptr;

MessageCounters* Counters() {
    if (!g_counters) {
        const HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kMessageCountersName);
        if (mapping)
            g_counters = static_cast<MessageCounters*>(
                MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(MessageCounters)));
    }
    return g_counters;
}

void Count(const MSG& message) {
    MessageCounters* counters = Counters();
    if (!counters || !counters->counting) return;
    ++counters->total;
    if (message.message == WM_TIMER) ++counters->timers;
    for (WindowCount& window : counters->windows) {
        if (window.window == reinterpret_cast<UINT_PTR>(message.hwnd) || window.window == 0) {
            if (window.window == 0) {
                window.window = reinterpret_cast<UINT_PTR>(message.hwnd);
                if (message.hwnd) GetClassNameW(message.hwnd, window.className, 64);
            }
            ++window.messages;
            if (message.message == WM_TIMER) ++window.timers;
            return;
        }
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

extern "C" LRESULT CALLBACK CountMessages(int code, WPARAM removed, LPARAM message) {
    if (code == HC_ACTION && removed == PM_REMOVE && message) Count(*reinterpret_cast<const MSG*>(message));
    return CallNextHookEx(nullptr, code, removed, message);
}
