// An application for the hook library's tests, which the global hook is mapped into like any other:
//   pl_hook_target <title> <mode>
// The modes:
//   edit          a top-level window with a focused multi-line edit control (the test puts its text and
//                 selection with the control's own messages)
//   swallow-copy  as edit, and the application takes Ctrl+C for itself: a keyboard hook of its thread,
//                 which runs before the global one, drops the 'C' while Ctrl is down, so no copy is made
//                 and no key-up of it reaches the hook library
//   product       as edit, in a top-level window of class "Penlark class" (one of the system's own)
//   progman       as edit, in a top-level window of the desktop's class "Progman"
// Each trigger key (virtual key 0xFC) that reaches the application writes a record "[hook target
// <title>] trigger down" or "... up", and the key-up of F24 "... settled" (what the test typed before it
// has been handled). Ctrl+A selects the whole text, as applications' accelerators do. Copied under another name (firefox.exe, explorer.exe, ...) it stands
// for that program. It ends when its window is closed, and by itself after three minutes.
#include <windows.h>

#include <string>

#include "common/services/Log.h"
#include "common/wire/WireProtocol.h"

namespace {

using namespace pl::wire;

const UINT_PTR kLifetimeTimer = 1;
const UINT kLifetimeMs = 180000;

std::wstring g_title;
std::wstring g_mode;
HWND g_window = nullptr;
HWND g_edit = nullptr;
HHOOK g_swallow = nullptr;

void Record(const wchar_t* what) { pl::LogMessage(pl::LogDebug, pl::LogUnknown, L"[hook target %s] %s", g_title.c_str(), what); }

LRESULT CALLBACK SwallowCopyProc(int code, WPARAM key, LPARAM data) {
    if (code == HC_ACTION && key == 'C' && GetKeyState(VK_CONTROL) < 0) return 1;
    return CallNextHookEx(g_swallow, code, key, data);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The edit control has the keyboard focus whenever the window is active.
        if (LOWORD(wParam) != WA_INACTIVE && g_edit) {
            SetFocus(g_edit);
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kLifetimeTimer) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    g_title = count > 1 ? arguments[1] : L"target";
    g_mode = count > 2 ? arguments[2] : L"edit";
    LocalFree(arguments);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = g_mode == L"product"   ? peer::kHtmlWindowClass
                                : g_mode == L"progman" ? L"Progman"
                                                       : L"PLHookTarget";
    RegisterClassW(&windowClass);
    g_window = CreateWindowExW(0, windowClass.lpszClassName, g_title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120,
                               120, 500, 300, nullptr, nullptr, instance, nullptr);
    if (!g_window) return 1;
    SetTimer(g_window, kLifetimeTimer, kLifetimeMs, nullptr);
    g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10, 10,
                             460, 220, g_window, nullptr, instance, nullptr);
    SendMessageW(g_edit, EM_SETLIMITTEXT, 0, 0);  // as large as the control takes
    if (g_mode == L"swallow-copy") g_swallow = SetWindowsHookExW(WH_KEYBOARD, &SwallowCopyProc, nullptr, GetCurrentThreadId());
    SetForegroundWindow(g_window);
    SetFocus(g_edit);
    Record(L"ready");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if ((message.message == WM_KEYDOWN || message.message == WM_KEYUP) && message.wParam == PL_TRIGGER_KEY) {
            Record(message.message == WM_KEYDOWN ? L"trigger down" : L"trigger up");
        }
        // The test's mark that everything it typed before has been handled.
        if (message.message == WM_KEYUP && message.wParam == VK_F24) Record(L"settled");
        // Select all, as an application's accelerator does (the edit control of older systems has none).
        if (message.message == WM_KEYDOWN && message.wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
            SendMessageW(g_edit, EM_SETSEL, 0, -1);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_swallow) UnhookWindowsHookEx(g_swallow);
    return 0;
}
