#include "common/services/WindowUtils.h"


#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/wire/WireHandle.h"

namespace pl {

namespace {

// IID_IHTMLDocument2
const IID kHtmlDocument2Id = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
const UINT kHtmlObjectTimeoutMs = 1000;

AttachThreadInputFn volatile g_attachThreadInput = nullptr;

BOOL AttachInput(DWORD attaching, DWORD target, BOOL attach) {
    const AttachThreadInputFn fn = g_attachThreadInput;
    return fn ? fn(attaching, target, attach) : AttachThreadInput(attaching, target, attach);
}

DWORD WindowProcess(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// Handles appear in log lines as 32-bit hex, as the viewer has always shown them.
unsigned HandleText(HWND window) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)); }

BOOL SetForegroundLogged(HWND root, HWND window) {
    const BOOL done = SetForegroundWindow(root);
    if (!done) {
        LogMessage(LogError, LogWindowUtils, L"SetForegroundWindow(%#x) FAILED with err = %d (hWnd = %#x)",
                   HandleText(root), static_cast<int>(GetLastError()), HandleText(window));
    }
    return done;
}

}  // namespace

AttachThreadInputFn SetAttachThreadInputForTesting(AttachThreadInputFn attach) {
    void* previous = InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_attachThreadInput),
                                                reinterpret_cast<void*>(attach));
    return previous ? reinterpret_cast<AttachThreadInputFn>(previous) : &AttachThreadInput;
}

std::wstring GetWindowClassName(HWND window) {
    wchar_t name[512];
    const int length = GetClassNameW(window, name, 512);
    return length > 0 ? std::wstring(name, length) : std::wstring();
}

POINT GetWorkAreaCenter() {
    RECT area = {0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    POINT center;
    center.x = (area.left + area.right) / 2;
    center.y = (area.top + area.bottom) / 2;
    return center;
}

HWND GetProcessRootParent(HWND window) {
    if (window == nullptr) return nullptr;
    const DWORD self = GetCurrentProcessId();
    HWND root = GetAncestor(window, GA_ROOT);
    if (root != nullptr && WindowProcess(root) == self) return root;

    HWND last = nullptr;
    for (HWND ancestor = GetAncestor(window, GA_PARENT); ancestor != nullptr;
         ancestor = GetAncestor(ancestor, GA_PARENT)) {
        if (WindowProcess(ancestor) != self) return last;
        last = ancestor;
    }
    LogMessage(LogError, LogWindowUtils, L"GetProcessRootParent: GetAncestor returns unexpected NULL!");
    return last;
}

BOOL ActivateWindow(HWND window, bool setFocus) {
    HWND root = GetAncestor(window, GA_ROOT);
    if (root == nullptr) return 0;
    const DWORD current = GetCurrentThreadId();
    const DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
    const DWORD rootThread = GetWindowThreadProcessId(root, nullptr);

    BOOL result = 0;
    if (rootThread != current) {
        const BOOL attached = AttachInput(current, rootThread, TRUE);
        const DWORD attachError = attached ? ERROR_SUCCESS : GetLastError();
        if (!attached) {
            LogMessage(LogError, LogWindowUtils, L"AttachForegroundThreadInput(%d, %d, TRUE) FAILED with err = %d (hWnd = %#x)",
                       static_cast<int>(current), static_cast<int>(rootThread), static_cast<int>(attachError),
                       HandleText(window));
        }
        result = attached;
        if (attached || attachError != ERROR_ACCESS_DENIED) result = SetForegroundLogged(root, window);
        if (attached) result = AttachInput(current, rootThread, FALSE);
    } else {
        result = SetForegroundLogged(root, window);
    }

    if (setFocus) {
        if (windowThread != current) {
            const BOOL attached = AttachInput(current, windowThread, TRUE);
            if (!attached) {
                LogMessage(LogError, LogWindowUtils, L"AttachFocusThreadInput(%d, %d, TRUE) FAILED with err = %d (hWnd = %#x)",
                           static_cast<int>(current), static_cast<int>(windowThread),
                           static_cast<int>(GetLastError()), HandleText(window));
            }
            SetFocus(window);
            result = GetFocus() == window;
            if (attached) result = AttachInput(current, windowThread, FALSE);
        } else {
            SetFocus(window);
            result = GetFocus() == window;
        }
    }
    return result;
}

bool ActivateWindowByTitle(const wchar_t* title, int64_t* handle) {
    HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) return false;
    ActivateWindow(window, false);
    if (handle) *handle = HandleToWire(window);
    return true;
}

void PumpMessages(HWND window) {
    MSG message;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TrackWindowWithMouse(HWND window, WPARAM hitTest) {
    // Without the system menu the system's move loop draws no menu-driven frame.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, style & ~WS_SYSMENU);
    ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, hitTest, 0);
    SetWindowLongW(window, GWL_STYLE, style);
}

IHTMLDocument2* GetHtmlDocumentFromWindow(HWND window) {
    HMODULE oleacc = LoadLibraryW(L"OLEACC.DLL");
    if (oleacc == nullptr) return nullptr;
    typedef HRESULT(WINAPI * ObjectFromLresultFn)(LRESULT, REFIID, WPARAM, void**);
    const auto objectFromLresult = reinterpret_cast<ObjectFromLresultFn>(
        reinterpret_cast<void*>(GetProcAddress(oleacc, "ObjectFromLresult")));
    IHTMLDocument2* document = nullptr;
    const UINT getObject = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
    DWORD_PTR answer = 0;
    if (objectFromLresult != nullptr && getObject != 0 &&
        SendMessageTimeoutW(window, getObject, 0, 0, SMTO_ABORTIFHUNG, kHtmlObjectTimeoutMs, &answer) != 0 &&
        answer != 0) {
        void* object = nullptr;
        if (SUCCEEDED(objectFromLresult(static_cast<LRESULT>(answer), kHtmlDocument2Id, 0, &object))) {
            document = static_cast<IHTMLDocument2*>(object);
        }
    }
    FreeLibrary(oleacc);
    return document;
}

void ShowJScriptErrorBox(const wchar_t* text, const wchar_t* caption) {
    DWORD debug = 0;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DebugJScript", debug);
    if (debug != 0) MessageBoxW(nullptr, text, caption, MB_ICONERROR);
}

}  // namespace pl
