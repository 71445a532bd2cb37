// The application the translator asks for text: one window with an edit control (or without, with
// --no-edit), brought to the foreground with the edit focused, the selection set as asked.
//   pl_dicthook_target --report <window> [--text <text> | --repeat <count>] [--select <start> <end>]
//                      [--position <x> <y>] [--no-edit]
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "common/core/PacketCodec.h"
#include "translatorhook/tests/DictHookTestProtocol.h"

namespace {

const wchar_t kMainClass[] = L"PLTestDictHookTarget";
const UINT_PTR kReadyTimer = 1;
const UINT kReadyPollMs = 20;
const DWORD kForegroundDeadlineMs = 10000;

HWND g_report = nullptr;
HWND g_main = nullptr;
HWND g_edit = nullptr;
WNDPROC g_editProcedure = nullptr;
LONG g_copies = 0;
LONG g_rightArrows = 0;
DWORD g_started = 0;

LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPY) ++g_copies;
    if (message == WM_KEYDOWN && wParam == VK_RIGHT) ++g_rightArrows;
    return CallWindowProcW(g_editProcedure, window, message, wParam, lParam);
}

void ReportReady(bool foreground) {
    RECT rect = {};
    GetWindowRect(g_edit ? g_edit : g_main, &rect);
    pl::PacketWriter packet;
    packet.AppendHandle(reinterpret_cast<intptr_t>(g_edit ? g_edit : g_main));
    packet.AppendHandle(reinterpret_cast<intptr_t>(g_main));
    packet.AppendDword(foreground ? 1 : 0);
    packet.AppendDword(static_cast<uint32_t>(rect.left));
    packet.AppendDword(static_cast<uint32_t>(rect.top));
    packet.AppendDword(static_cast<uint32_t>(rect.right));
    packet.AppendDword(static_cast<uint32_t>(rect.bottom));
    COPYDATASTRUCT data = {dicthooktest::kTargetReadyKind, static_cast<DWORD>(packet.Size()),
                           const_cast<uint8_t*>(packet.Bytes().data())};
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(g_report, WM_COPYDATA, reinterpret_cast<WPARAM>(g_main), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 5000, &answer);
}

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kReadyTimer) {
            HWND focusWanted = g_edit ? g_edit : window;
            const bool foreground = GetForegroundWindow() == window && GetFocus() == focusWanted;
            if (!foreground && GetTickCount() - g_started < kForegroundDeadlineMs) {
                SetForegroundWindow(window);
                SetFocus(focusWanted);
                return 0;
            }
            KillTimer(window, kReadyTimer);
            ReportReady(foreground);
        }
        return 0;
    case dicthooktest::kQueryCopies:
        return g_copies;
    case dicthooktest::kQueryRightArrows:
        return g_rightArrows;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 2;
    std::wstring text = L"Target text";
    int selectStart = 0, selectEnd = 0, x = 100, y = 100;
    bool withEdit = true;
    for (int i = 1; i < count; ++i) {
        const std::wstring arg = args[i];
        if (arg == L"--report" && i + 1 < count) {
            g_report = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi64(args[++i])));
        } else if (arg == L"--text" && i + 1 < count) {
            text = args[++i];
        } else if (arg == L"--repeat" && i + 1 < count) {
            const int length = _wtoi(args[++i]);
            text.clear();
            for (int n = 0; n < length; ++n) text += static_cast<wchar_t>(L'a' + n % 26);
        } else if (arg == L"--select" && i + 2 < count) {
            selectStart = _wtoi(args[++i]);
            selectEnd = _wtoi(args[++i]);
        } else if (arg == L"--position" && i + 2 < count) {
            x = _wtoi(args[++i]);
            y = _wtoi(args[++i]);
        } else if (arg == L"--no-edit") {
            withEdit = false;
        }
    }
    LocalFree(args);
    if (!g_report) return 2;

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = MainProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kMainClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterClassW(&windowClass)) return 3;
    g_main = CreateWindowExW(0, kMainClass, L"Translator hook target", WS_OVERLAPPEDWINDOW, x, y, 500, 200, nullptr,
                             nullptr, instance, nullptr);
    if (!g_main) return 3;
    if (withEdit) {
        g_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 460, 30,
                                 g_main, nullptr, instance, nullptr);
        if (!g_edit) return 3;
        SendMessageW(g_edit, EM_LIMITTEXT, 0, 0);  // the largest limit: long texts are part of the tests
        SetWindowTextW(g_edit, text.c_str());
        g_editProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProcedure)));
        SendMessageW(g_edit, EM_SETSEL, selectStart, selectEnd);
    }
    ShowWindow(g_main, SW_SHOW);
    UpdateWindow(g_main);
    SetForegroundWindow(g_main);
    SetFocus(g_edit ? g_edit : g_main);
    g_started = GetTickCount();
    SetTimer(g_main, kReadyTimer, kReadyPollMs, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
