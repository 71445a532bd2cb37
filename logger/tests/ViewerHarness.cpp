#include "ViewerHarness.h"

#include <commctrl.h>

#include <cstdio>
#include <cwctype>
#include <vector>

namespace {

const size_t kTextUnits = 2048;
const size_t kRemoteBytes = 64 * 1024;

std::vector<wchar_t> EnvironmentWithTempFolder(const std::wstring& folder) {
    std::vector<wchar_t> block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        const std::wstring name = text.substr(0, text.find(L'='));
        if (_wcsicmp(name.c_str(), L"TMP") == 0 || _wcsicmp(name.c_str(), L"TEMP") == 0) continue;
        block.insert(block.end(), text.begin(), text.end());
        block.push_back(L'\0');
    }
    if (strings) FreeEnvironmentStringsW(strings);
    for (const wchar_t* name : {L"TMP=", L"TEMP="}) {
        const std::wstring entry = std::wstring(name) + folder;
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindViewerWindow(HWND window, LPARAM lParam) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    if (owner == search->processId && wcscmp(className, L"PLLOGGER") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

ScopedTempFolder::ScopedTempFolder() {
    static LONG counter = 0;
    wchar_t base[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, base);
    wchar_t name[96];
    // Cyrillic, Greek and Chinese letters: no single ANSI code page spells them all.
    swprintf(name, 96, L"pl_logger_\u0416\u03A9\u4E2D_%lu_%ld\\", GetCurrentProcessId(),
             InterlockedIncrement(&counter));
    path_ = std::wstring(base, length) + name;
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScopedTempFolder::~ScopedTempFolder() {
    DeleteFileW(LogPath().c_str());
    RemoveDirectoryW(path_.c_str());
}

std::string ScopedTempFolder::ReadLog() const {
    std::string bytes;
    FILE* file = _wfopen(LogPath().c_str(), L"rb");
    if (!file) return bytes;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    fclose(file);
    return bytes;
}

ViewerProcess::ViewerProcess(const std::wstring& tempFolder) : tempFolder_(tempFolder) {}

ViewerProcess::~ViewerProcess() {
    if (process_.Handle()) Close();  // one that does not close is ended with process_
}

bool ViewerProcess::Start(std::wstring& error) {
    pltest::PeerOptions options;
    options.environment = EnvironmentWithTempFolder(tempFolder_);
    if (!process_.Start(ProgramFolder() + L"PLLogger.exe", L"", options)) {
        error = L"cannot start " + process_.CommandLine();
        return false;
    }
    WindowSearch search = {process_.ProcessId(), nullptr};
    const bool shown = WaitUntil([&] {
        search.found = nullptr;
        EnumWindows(FindViewerWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr && FindWindowExW(search.found, nullptr, WC_LISTVIEWW, nullptr);
    }, 30000);
    if (!shown) {
        error = L"the viewer's window and list did not appear";
        return false;
    }
    window_ = search.found;
    WaitForInputIdle(process_.Handle(), 10000);
    return true;
}

bool ViewerProcess::Close() {
    if (process_.Ended()) return true;
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    return process_.Wait(30000, pltest::PeerWait::Blocking) != -1 || process_.Ended();
}

HWND ViewerProcess::List() const { return FindWindowExW(window_, nullptr, WC_LISTVIEWW, nullptr); }

RemoteListView::RemoteListView(HANDLE process, HWND list) : process_(process), list_(list) {
    remote_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, kRemoteBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

RemoteListView::~RemoteListView() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
}

int RemoteListView::Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring RemoteListView::Text(int row, int column) const {
    if (!remote_) return L"<no remote buffer>";
    wchar_t* remoteText = reinterpret_cast<wchar_t*>(remote_ + sizeof(LVITEMW));
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = remoteText;
    item.cchTextMax = kTextUnits;
    WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr);
    const LRESULT length = SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote_));
    std::vector<wchar_t> text(kTextUnits + 1, L'\0');
    ReadProcessMemory(process_, remoteText, text.data(), kTextUnits * sizeof(wchar_t), nullptr);
    return std::wstring(text.data(), static_cast<size_t>(length));
}

LPARAM RemoteListView::Data(int row) const {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = -1;
    WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr);
    SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote_));
    ReadProcessMemory(process_, remote_, &item, sizeof item, nullptr);
    return item.lParam;
}

std::wstring RemoteListView::ColumnTitle(int column) const {
    wchar_t* remoteText = reinterpret_cast<wchar_t*>(remote_ + sizeof(LVCOLUMNW));
    LVCOLUMNW header = {};
    header.mask = LVCF_TEXT;
    header.pszText = remoteText;
    header.cchTextMax = kTextUnits;
    WriteProcessMemory(process_, remote_, &header, sizeof header, nullptr);
    if (!SendMessageW(list_, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(remote_))) return L"<none>";
    std::vector<wchar_t> text(kTextUnits + 1, L'\0');
    ReadProcessMemory(process_, remoteText, text.data(), kTextUnits * sizeof(wchar_t), nullptr);
    return std::wstring(text.data());
}

int RemoteListView::ColumnWidth(int column) const {
    return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0));
}

LRESULT SendCopyData(HWND window, ULONG_PTR kind, const void* data, DWORD size) {
    COPYDATASTRUCT packet;
    packet.dwData = kind;
    packet.cbData = size;
    packet.lpData = const_cast<void*>(data);
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&packet));
}

bool ParseRecordTime(const std::wstring& text, ULONGLONG& fileTime) {
    const wchar_t* shape = L"00/00/0000 00:00:00";
    if (text.size() != wcslen(shape)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (shape[i] == L'0' ? !iswdigit(text[i]) : text[i] != shape[i]) return false;
    }
    auto number = [&text](size_t at, size_t digits) { return _wtoi(text.substr(at, digits).c_str()); };
    SYSTEMTIME t = {};
    t.wDay = static_cast<WORD>(number(0, 2));
    t.wMonth = static_cast<WORD>(number(3, 2));
    t.wYear = static_cast<WORD>(number(6, 4));
    t.wHour = static_cast<WORD>(number(11, 2));
    t.wMinute = static_cast<WORD>(number(14, 2));
    t.wSecond = static_cast<WORD>(number(17, 2));
    FILETIME ft;
    if (!SystemTimeToFileTime(&t, &ft)) return false;
    fileTime = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return true;
}

ULONGLONG NowAsFileTime() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
