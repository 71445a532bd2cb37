// A peer process for the services' tests.
//   services_peer window <title> <ready event> [class]
//                                                 a top-level window with that title (and class, by
//                                                 default "ServicesPeerWindow"), pumping messages until
//                                                 it is closed; the event is set once it exists
//   services_peer idle <quit event>               no window at all; ends when the event is set
#include <windows.h>

#include <cwchar>

namespace {

int Window(const wchar_t* title, const wchar_t* readyName, const wchar_t* className) {
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, readyName);
    if (ready == nullptr) return 101;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                  400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) return 102;
    SetEvent(ready);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (!IsWindow(window)) break;
    }
    return 0;
}

int Idle(const wchar_t* quitName) {
    HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, quitName);
    if (quit == nullptr) return 101;
    return WaitForSingleObject(quit, 60000) == WAIT_OBJECT_0 ? 0 : 103;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && wcscmp(argv[1], L"window") == 0) {
        return Window(argv[2], argv[3], argc >= 5 ? argv[4] : L"ServicesPeerWindow");
    }
    if (argc >= 3 && wcscmp(argv[1], L"idle") == 0) return Idle(argv[2]);
    return 100;
}
