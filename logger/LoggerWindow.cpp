#include "logger/LoggerWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include "common/core/BoundaryGuard.h"
#include "common/services/MessageFilter.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "logger/LogFiles.h"
#include "logger/LogListView.h"
#include "logger/ProcessNames.h"
#include "logger/resource.h"

namespace pl {

namespace {

const int kResourceTextChars = 100;

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            break;
    }
    return FALSE;
}

}  // namespace

void ShellExecuteShower::Show(const std::wstring& path) {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LoggerWindow::LoggerWindow(HINSTANCE instance, CHtmlLogger& log, LogFileShower& shower)
    : instance_(instance), log_(log), shower_(shower) {}

LoggerWindow::~LoggerWindow() {
    if (window_) DestroyWindow(window_);
}

bool LoggerWindow::InitInstance(int showCommand) {
    wchar_t title[kResourceTextChars] = L"";
    wchar_t className[kResourceTextChars] = L"";
    LoadStringW(instance_, IDS_APP_TITLE, title, kResourceTextChars);
    LoadStringW(instance_, IDS_WINDOW_CLASS, className, kResourceTextChars);

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_LOGGER));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(IDC_LOGGER);
    windowClass.lpszClassName = className;
    windowClass.hIconSm = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_SMALL));
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

    window_ = CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT,
                              0, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) return false;
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);

    // A browser in protected mode logs too.
    AdmitMessagesFromLowerIntegrity({WM_COPYDATA});
    OpenHtmlLog(log_);  // without a log the records are still listed
    list_ = CreateLogListView(window_, nullptr);
    return true;
}

LRESULT CALLBACK LoggerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message then counts as not handled; unlogged, since a log record would come back here.
    return GuardBoundary<LRESULT>(0, [&] { return Dispatch(window, message, wParam, lParam); });
}

LRESULT LoggerWindow::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        LoggerWindow* self =
            static_cast<LoggerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    LoggerWindow* self = reinterpret_cast<LoggerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->list_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT LoggerWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COPYDATA:
            return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        case WM_SIZE:
            if (list_) MoveWindow(list_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window_, &paint);
            EndPaint(window_, &paint);
            return 0;
        }
        case WM_COMMAND:
            if (OnCommand(LOWORD(wParam))) return 0;
            break;
        case WM_DESTROY:
            OnDestroy();
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT LoggerWindow::OnCopyData(const COPYDATASTRUCT* packet) {
    if (packet == nullptr || packet->dwData != wire::logger::PLCD_LOG_RECORD || packet->lpData == nullptr ||
        packet->cbData == 0) {
        return 0;
    }
    // A record that cannot be handled (too large to hold, or any other fault) is lost, unlogged: a log
    // line would come back here as a record. The sender must not see an exception cross its send.
    return GuardBoundary<LRESULT>(0, [&]() -> LRESULT {
        LogRecordFields fields;
        if (!ParseLogRecord(packet->lpData, packet->cbData, fields)) return 1;  // dropped
        const LogRow row = rows_.Build(fields, GetProcessNameById(RecordProcessId(fields)));
        WriteLogRecord(log_, row);
        if (list_) InsertLogRow(list_, row);
        return 1;
    });
}

bool LoggerWindow::OnCommand(WORD command) {
    switch (command) {
        case IDM_ABOUT:
            DialogBoxW(instance_, MAKEINTRESOURCEW(IDD_ABOUTBOX), window_, AboutProc);
            return true;
        case IDM_DELETE_ALL:
            DeleteAll();
            return true;
        case IDM_EXIT:
            DestroyWindow(window_);
            return true;
        case IDM_ALWAYS_ON_TOP:
            ToggleAlwaysOnTop();
            return true;
        case IDM_SHOW_LOG_ON_EXIT:
            ToggleShowLogOnExit();
            return true;
    }
    return false;
}

void LoggerWindow::DeleteAll() {
    OpenHtmlLog(log_);
    std::vector<int> widths;
    if (list_) {
        widths = GetColumnWidths(list_);
        DestroyWindow(list_);
    }
    list_ = CreateLogListView(window_, widths.empty() ? nullptr : &widths);
}

bool LoggerWindow::ToggleMenuCheck(UINT command) {
    HMENU menu = GetMenu(window_);
    const bool nowChecked = (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) == 0;
    CheckMenuItem(menu, command, MF_BYCOMMAND | (nowChecked ? MF_CHECKED : MF_UNCHECKED));
    return nowChecked;
}

void LoggerWindow::ToggleAlwaysOnTop() {
    const bool topmost = ToggleMenuCheck(IDM_ALWAYS_ON_TOP);
    SetWindowPos(window_, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void LoggerWindow::ToggleShowLogOnExit() { showLogOnExit_ = ToggleMenuCheck(IDM_SHOW_LOG_ON_EXIT); }

void LoggerWindow::OnDestroy() {
    if (showLogOnExit_) {
        log_.Close();
        shower_.Show(ToWide(log_.Path()));
    }
    PostQuitMessage(0);
}

int RunMessageLoop(HINSTANCE instance) {
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDC_LOGGER));
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorW(message.hwnd, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace pl
