#include "testing/statobserver/StatObserver.h"

namespace {

const wchar_t kClassName[] = L"PLStatisticsManager";
const ULONG_PTR kStatisticRecordKind = 0x1234;

}  // namespace

StatObserver::StatObserver() {
    arrived_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    released_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    thread_ = CreateThread(nullptr, 0, &StatObserver::ThreadMain, this, 0, &threadId_);
    if (thread_ != nullptr) WaitForSingleObject(ready_, 10000);
}

StatObserver::~StatObserver() {
    Release();
    if (thread_ != nullptr) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
    }
    CloseHandle(released_);
    CloseHandle(ready_);
    CloseHandle(arrived_);
}

DWORD WINAPI StatObserver::ThreadMain(void* param) {
    StatObserver* self = static_cast<StatObserver*>(param);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &StatObserver::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // already registered by an earlier observer: fine
    HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        // The class may already belong to other code of this process: this window gets our procedure.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StatObserver::WindowProc));
    }
    self->window_ = window;
    SetEvent(self->ready_);
    if (window == nullptr) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(window);
    return 0;
}

LRESULT CALLBACK StatObserver::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StatObserver* self = reinterpret_cast<StatObserver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self != nullptr) {
        return self->OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT StatObserver::OnCopyData(const COPYDATASTRUCT* packet) {
    if (packet == nullptr || packet->dwData != kStatisticRecordKind) return 0;
    if (holding_) WaitForSingleObject(released_, holdLimitMs_);
    std::string bytes;
    if (packet->lpData != nullptr) bytes.assign(static_cast<const char*>(packet->lpData), packet->cbData);
    {
        ScopedLock hold(lock_);
        packets_.push_back(bytes);
    }
    SetEvent(arrived_);
    return 1;
}

std::vector<std::string> StatObserver::Packets() const {
    ScopedLock hold(lock_);
    return packets_;
}

std::vector<std::string> StatObserver::Records() const {
    std::vector<std::string> records;
    for (const std::string& packet : Packets()) records.push_back(packet.substr(0, packet.find('\0')));
    return records;
}

std::vector<std::string> StatObserver::Events() const {
    std::vector<std::string> events;
    for (const std::string& record : Records()) {
        const size_t open = record.rfind('<');
        events.push_back(open == std::string::npos || record.back() != '>' ? record : record.substr(0, open));
    }
    return events;
}

bool StatObserver::WaitForRecords(size_t count, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    for (;;) {
        {
            ScopedLock hold(lock_);
            if (packets_.size() >= count) return true;
            ResetEvent(arrived_);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        WaitForSingleObject(arrived_, timeoutMs - elapsed);
    }
}

void StatObserver::Clear() {
    ScopedLock hold(lock_);
    packets_.clear();
}

void StatObserver::Hold(DWORD holdLimitMs) {
    holdLimitMs_ = holdLimitMs;
    ResetEvent(released_);
    InterlockedExchange(&holding_, 1);
}

void StatObserver::Release() {
    InterlockedExchange(&holding_, 0);
    SetEvent(released_);
}
