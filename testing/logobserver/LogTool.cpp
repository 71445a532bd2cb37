// A peer process for logging tests.
//   pl_logtool send <severity> <category> <count> <message>
//       Sends the message <count> times with LogMessage("%s") from the main thread. Exit code: the
//       number of calls that found no viewer.
//   pl_logtool hang <ready event> <quit event>
//       Creates a "PLLOGGER" window, sets the ready event and then never pumps messages (a hung viewer)
//       until the quit event is set.
#include <windows.h>

#include <cwchar>
#include <cstdlib>

#include "common/services/Log.h"
#include "common/wire/WireProtocol.h"

namespace {

using pl::LogMessage;

int Send(int argc, wchar_t** argv) {
    if (argc < 6) return 100;
    const int severity = _wtoi(argv[2]);
    const int category = _wtoi(argv[3]);
    const int count = _wtoi(argv[4]);
    int missed = 0;
    for (int i = 0; i < count; ++i) {
        if (!LogMessage(severity, category, L"%s", argv[5])) ++missed;
    }
    return missed;
}

int Hang(int argc, wchar_t** argv) {
    if (argc < 4) return 100;
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == nullptr || quit == nullptr) return 101;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = pl::wire::peer::kLoggerClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, pl::wire::peer::kLoggerClass, L"Hung viewer", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) return 102;
    SetEvent(ready);
    WaitForSingleObject(quit, INFINITE);  // no message is taken while this waits
    DestroyWindow(window);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && wcscmp(argv[1], L"send") == 0) return Send(argc, argv);
    if (argc >= 2 && wcscmp(argv[1], L"hang") == 0) return Hang(argc, argv);
    return 100;
}
