// A window in another process for the resident program's tests, built as a 32-bit and a 64-bit program:
//   pl_target_window <title> <mode> [text]
// The edit control starts with the text, when one is given. The modes:
//   plain          a top-level window with a focused edit control, brought to the foreground; it writes
//                  a log record for each trigger key (virtual key 0xFC) it receives, with its scan code
//   answer         as plain, and on the trigger key asks the manager window twice what the key means
//                  (WM_PL_QUERY_HOTKEY_MODE), as the hook library does, and logs both answers
//   cant-read      as answer, then tells the manager that the text cannot be read (1140)
//   editor-gone    as answer, then reports the editor as started (1141) and ends without its finish
//                  message, as an application whose editor dies with it
//   richedit       as plain, with a rich edit control (RichEdit20W) in place of the edit control
//   dictionary     as plain, and on the trigger key asks the manager what the key means, as the hook
//                  library does; for a dictionary request (2) it sends the control's selected text to
//                  the manager as PLCD_TRANSLATE_TEXT, and logs the answer and what it sent
//   html-stubborn  a hidden window of class "Penlark class" that logs each WM_PL_CLOSE_WINDOW and stays
//   html-closes    the same window, which closes on WM_PL_CLOSE_WINDOW
// Every record starts with "[target <title>]". The program ends when its window is closed, and by itself
// after two minutes, so that no test leaves it behind.
#include <windows.h>

#include <string>

#include "common/services/Log.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"

namespace {

using pl::LogDebug;
using pl::LogMessage;
using pl::LogUnknown;

using namespace pl::wire;

const UINT_PTR kLifetimeTimer = 1;
const UINT kLifetimeMs = 120000;

std::wstring g_title;
std::wstring g_mode;
HWND g_window = nullptr;
HWND g_edit = nullptr;

void Record(const wchar_t* format, int a = 0, int b = 0) {
    wchar_t text[256];
    wsprintfW(text, format, a, b);
    LogMessage(LogDebug, LogUnknown, L"[target %s] %s", g_title.c_str(), text);
}

LRESULT QueryManager(HWND manager) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(manager, manager::WM_PL_QUERY_HOTKEY_MODE, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
        return -1;
    return static_cast<LRESULT>(answer);
}

// The selected text of the edit control, as the hook library copies it for the dictionary.
std::wstring SelectedText() {
    DWORD start = 0, end = 0;
    SendMessageW(g_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLengthW(g_edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(g_edit, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    if (end > text.size()) end = static_cast<DWORD>(text.size());
    return start < end ? text.substr(start, end - start) : std::wstring();
}

void AnswerDictionaryRequest(HWND manager) {
    const int kind = static_cast<int>(QueryManager(manager));
    Record(L"dictionary answer %d", kind);
    if (kind != static_cast<int>(manager::kHotkeyDictionary)) return;
    const std::wstring text = SelectedText();
    const bool sent = pl::SendCopyDataString(manager, g_window, manager::PLCD_TRANSLATE_TEXT, text, 5000).delivered;
    LogMessage(LogDebug, LogUnknown, L"[target %s] sent translate text '%s' (%d)", g_title.c_str(), text.c_str(),
               sent ? 1 : 0);
}

void OnTriggerKey(bool down, LPARAM lParam) {
    const int scanCode = static_cast<int>((lParam >> 16) & 0xFF);
    Record(down ? L"trigger down scan %d" : L"trigger up scan %d", scanCode);
    if (!down || g_mode == L"plain" || g_mode == L"richedit") return;
    const HWND manager = FindWindowW(nullptr, peer::kManagerTitle);
    if (g_mode == L"dictionary") {
        AnswerDictionaryRequest(manager);
        return;
    }
    const int first = static_cast<int>(QueryManager(manager));
    const int second = static_cast<int>(QueryManager(manager));
    Record(L"answers %d %d", first, second);
    if (g_mode == L"cant-read") {
        PostMessageW(manager, manager::WM_PL_CANT_READ_TARGET_TEXT, 0, 0);
    } else if (g_mode == L"editor-gone") {
        PostMessageW(manager, engine::WM_PL_EDITOR_STARTED, 0, 0);
        Record(L"leaving with the editor open");
        DestroyWindow(g_window);
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PL_CLOSE_WINDOW:
        Record(L"close request %d", static_cast<int>(wParam));
        if (g_mode == L"html-closes") DestroyWindow(window);
        return 1;
    case WM_ACTIVATE:
        // The edit control has the keyboard focus whenever the window is active, however it got there.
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
    g_mode = count > 2 ? arguments[2] : L"plain";
    const std::wstring text = count > 3 ? arguments[3] : L"";
    LocalFree(arguments);

    const bool htmlWindow = g_mode.compare(0, 5, L"html-") == 0;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = htmlWindow ? peer::kHtmlWindowClass : L"PLTargetWindow";
    RegisterClassW(&windowClass);
    g_window = CreateWindowExW(0, windowClass.lpszClassName, g_title.c_str(),
                               htmlWindow ? WS_POPUP : WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 200, nullptr,
                               nullptr, instance, nullptr);
    if (!g_window) return 1;
    SetTimer(g_window, kLifetimeTimer, kLifetimeMs, nullptr);
    if (!htmlWindow) {
        const bool rich = g_mode == L"richedit" && LoadLibraryW(L"riched20.dll");
        g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, rich ? L"RichEdit20W" : L"EDIT", text.c_str(),
                                 WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 360, 120, g_window, nullptr, instance,
                                 nullptr);
        SetForegroundWindow(g_window);
        SetFocus(g_edit);
    }
    Record(L"ready %d", static_cast<int>(reinterpret_cast<INT_PTR>(g_window)));

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if ((message.message == WM_KEYDOWN || message.message == WM_KEYUP) && message.wParam == PL_TRIGGER_KEY) {
            OnTriggerKey(message.message == WM_KEYDOWN, message.lParam);
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
