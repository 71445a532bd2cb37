#include "common/clipboard/tests/ClipboardTestSupport.h"

#include <psapi.h>

#include <cwchar>

#include "testing/support/Peer.h"
#include "testing/support/Pump.h"

namespace {

const DWORD kPeerTimeoutMs = 15000;

std::wstring PeerPath() { return pltest::SiblingPath(L"clipboard_peer.exe"); }

std::wstring UniqueName(const wchar_t* what) {
    static LONG counter = 0;
    return std::wstring(L"PlClipboardTest-") + what + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter));
}

const wchar_t kOwnerClass[] = L"PlClipboardTestOwner";

}  // namespace

bool RunPeer(const std::wstring& arguments) { return pltest::RunPeer(PeerPath(), arguments, kPeerTimeoutMs) == 0; }

PeerHoldingClipboard::PeerHoldingClipboard()
    : openedName_(UniqueName(L"opened")), releaseName_(UniqueName(L"release")) {
    opened_ = CreateEventW(nullptr, TRUE, FALSE, openedName_.c_str());
    release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName_.c_str());
}

PeerHoldingClipboard::~PeerHoldingClipboard() {
    Release();
    CloseHandle(opened_);
    CloseHandle(release_);
}

bool PeerHoldingClipboard::Start(DWORD holdMs) {
    if (!peer_.Start(PeerPath(), L"hold " + openedName_ + L" " + releaseName_ + L" " + std::to_wstring(holdMs))) {
        return false;
    }
    const HANDLE waits[2] = {opened_, peer_.Handle()};
    return pltest::PumpUntilSignalled(waits, 2, kPeerTimeoutMs) == 0;
}

bool PeerHoldingClipboard::Release() {
    if (!peer_.Handle()) return false;
    SetEvent(release_);
    const bool ok = peer_.Wait(kPeerTimeoutMs) == 0;
    peer_.Terminate();
    return ok;
}

LocalClipboardOwner::LocalClipboardOwner() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kOwnerClass;
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, kOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LocalClipboardOwner::~LocalClipboardOwner() {
    sabotage_ = false;
    DestroyWindow(window_);
}

bool LocalClipboardOwner::Put(const std::vector<std::pair<UINT, HANDLE>>& items) {
    if (window_ == nullptr || !OpenClipboard(window_)) return false;
    bool ok = EmptyClipboard() != FALSE;
    for (const auto& item : items) ok = SetClipboardData(item.first, item.second) != nullptr && ok;
    return CloseClipboard() && ok;
}

LRESULT CALLBACK LocalClipboardOwner::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<LocalClipboardOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_DESTROYCLIPBOARD && self != nullptr && self->sabotage_) CloseClipboard();
    return DefWindowProcW(window, message, wParam, lParam);
}

SIZE_T CommittedBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

std::wstring CurrentClipboardText() {
    if (!OpenClipboard(nullptr)) return L"<closed>";
    const Bytes bytes = ClipboardBlockBytes(CF_UNICODETEXT);
    CloseClipboard();
    if (bytes.empty()) return L"<none>";
    const wchar_t* units = reinterpret_cast<const wchar_t*>(bytes.data());
    size_t length = 0;
    while (length < bytes.size() / sizeof(wchar_t) && units[length] != 0) ++length;
    return std::wstring(units, length);
}

std::vector<UINT> CurrentFormats() {
    std::vector<UINT> formats;
    if (!OpenClipboard(nullptr)) return formats;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) formats.push_back(f);
    CloseClipboard();
    return formats;
}

LogCollector::LogCollector() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PLLOGGER";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, L"PLLOGGER", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LogCollector::~LogCollector() { DestroyWindow(window_); }

// Record: "severity,category,process,thread,time,message".
LRESULT CALLBACK LogCollector::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<LogCollector*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_COPYDATA || self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const auto* packet = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (packet->dwData != 0x1234 || packet->cbData < sizeof(wchar_t)) return 0;
    std::wstring record(static_cast<const wchar_t*>(packet->lpData), packet->cbData / sizeof(wchar_t));
    if (!record.empty() && record.back() == 0) record.pop_back();
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t comma = record.find(L',', start);
        if (comma == std::wstring::npos) return 0;
        fields.push_back(record.substr(start, comma - start));
        start = comma + 1;
    }
    if (std::wcstoul(fields[2].c_str(), nullptr, 10) != GetCurrentProcessId()) return 1;
    self->lines_.push_back(LogLine{static_cast<int>(std::wcstol(fields[0].c_str(), nullptr, 10)),
                                   static_cast<int>(std::wcstol(fields[1].c_str(), nullptr, 10)),
                                   record.substr(start)});
    return 1;
}
