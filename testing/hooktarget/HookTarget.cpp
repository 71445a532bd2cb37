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
//   ie            a focused child window of class "Internet Explorer_Server" in place of the edit control,
//                 which answers WM_HTML_GETOBJECT with a document double (testing/iedocument). The test
//                 sets its markup with WM_SETTEXT and its selection (text offsets) with EM_SETSEL, and
//                 reads them back with WM_GETTEXT and EM_GETSEL; Ctrl+C copies the selected text, as the
//                 browser does, and Ctrl+A selects all
//   ie-nocopy     as ie, where Ctrl+C copies nothing (a page that does not let its text be copied)
// Each trigger key (virtual key 0xFC) that reaches the application writes a record "[hook target
// <title>] trigger down" or "... up", and the key-up of F24 "... settled" (what the test typed before it
// has been handled). Ctrl+A selects the whole text, as applications' accelerators do. Copied under another name (firefox.exe, explorer.exe, ...) it stands
// for that program. It ends when its window is closed, and by itself after three minutes.
#include <windows.h>
#include <mshtml.h>
#include <oleacc.h>

#include <algorithm>

#include <string>

#include <memory>

#include "common/framework/ComPtr.h"
#include "common/services/Log.h"
#include "testing/iedocument/HtmlDocumentDouble.h"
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
std::shared_ptr<pltest::MarkupModel> g_document;
pl::ComPtr<IUnknown> g_documentObject;
UINT g_getObjectMessage = 0;

bool IsHtmlMode() { return g_mode == L"ie" || g_mode == L"ie-nocopy"; }

void CopySelectedHtmlText(HWND window) {
    const std::wstring text = g_document->PlainText();
    const size_t from = std::min(g_document->selectionStart, text.size());
    const size_t to = std::min(g_document->selectionEnd, text.size());
    if (g_mode == L"ie-nocopy" || to <= from || !OpenClipboard(window)) return;
    EmptyClipboard();
    const std::wstring selected = text.substr(from, to - from);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(wchar_t));
    if (wchar_t* data = block ? static_cast<wchar_t*>(GlobalLock(block)) : nullptr) {
        lstrcpynW(data, selected.c_str(), static_cast<int>(selected.size() + 1));
        GlobalUnlock(block);
        if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}

void Record(const wchar_t* what) { pl::LogMessage(pl::LogDebug, pl::LogUnknown, L"[hook target %s] %s", g_title.c_str(), what); }

// The test's mark that everything it typed before has been handled. It is seen where the key is
// handled, in the window procedures: a message loop of the hook inside this thread may dispatch it
// before the program's own loop would see it.
void NoteSettleMark(UINT message, WPARAM key) {
    if (message == WM_KEYUP && key == VK_F24) Record(L"settled");
}

WNDPROC g_editProc = nullptr;

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteSettleMark(message, wParam);
    return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

// The browser's document window.
LRESULT CALLBACK HtmlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteSettleMark(message, wParam);
    if (message == g_getObjectMessage && g_getObjectMessage) {
        return LresultFromObject(IID_IHTMLDocument2, wParam, g_documentObject.Get());
    }
    switch (message) {
    case WM_SETTEXT:
        g_document->Parse(reinterpret_cast<const wchar_t*>(lParam));
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(g_document->Markup().size());
    case WM_GETTEXT: {
        const std::wstring markup = g_document->Markup();
        if (wParam == 0) return 0;
        const size_t units = std::min(markup.size(), static_cast<size_t>(wParam) - 1);
        std::copy(markup.begin(), markup.begin() + units, reinterpret_cast<wchar_t*>(lParam));
        reinterpret_cast<wchar_t*>(lParam)[units] = 0;
        return static_cast<LRESULT>(units);
    }
    case EM_SETSEL: {
        const size_t length = g_document->PlainText().size();
        g_document->selectionStart = std::min(static_cast<size_t>(wParam), length);
        g_document->selectionEnd = lParam < 0 ? length : std::min(static_cast<size_t>(lParam), length);
        return 0;
    }
    case EM_GETSEL:
        return MAKELRESULT(g_document->selectionStart, g_document->selectionEnd);
    case WM_KEYDOWN:
        if (GetKeyState(VK_CONTROL) < 0 && wParam == 'C') CopySelectedHtmlText(window);
        if (GetKeyState(VK_CONTROL) < 0 && wParam == 'A') {
            g_document->selectionStart = 0;
            g_document->selectionEnd = g_document->PlainText().size();
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK SwallowCopyProc(int code, WPARAM key, LPARAM data) {
    if (code == HC_ACTION && key == 'C' && GetKeyState(VK_CONTROL) < 0) return 1;
    return CallNextHookEx(g_swallow, code, key, data);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteSettleMark(message, wParam);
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
    if (IsHtmlMode()) {
        CoInitialize(nullptr);
        pltest::RegisterHtmlDocumentUnmarshaler();
        g_document = std::make_shared<pltest::MarkupModel>();
        g_documentObject.Attach(pltest::CreateHtmlDocumentDouble(g_document));
        g_getObjectMessage = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
        WNDCLASSW htmlClass = {};
        htmlClass.lpfnWndProc = HtmlWindowProc;
        htmlClass.hInstance = instance;
        htmlClass.lpszClassName = L"Internet Explorer_Server";
        RegisterClassW(&htmlClass);
        g_edit = CreateWindowExW(0, htmlClass.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 10, 10, 460, 220, g_window,
                                 nullptr, instance, nullptr);
    } else {
        g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10,
                                 10, 460, 220, g_window, nullptr, instance, nullptr);
        SendMessageW(g_edit, EM_SETLIMITTEXT, 0, 0);  // as large as the control takes
        g_editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    }
    if (g_mode == L"swallow-copy") g_swallow = SetWindowsHookExW(WH_KEYBOARD, &SwallowCopyProc, nullptr, GetCurrentThreadId());
    SetForegroundWindow(g_window);
    SetFocus(g_edit);
    Record(L"ready");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if ((message.message == WM_KEYDOWN || message.message == WM_KEYUP) && message.wParam == PL_TRIGGER_KEY) {
            Record(message.message == WM_KEYDOWN ? L"trigger down" : L"trigger up");
        }
        // Select all, as an application's accelerator does (the edit control of older systems has none).
        if (message.message == WM_KEYDOWN && message.wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && !IsHtmlMode()) {
            SendMessageW(g_edit, EM_SETSEL, 0, -1);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (g_swallow) UnhookWindowsHookEx(g_swallow);
    g_documentObject.Reset();
    return 0;
}
