#include "testing/statobserver/StatObserver.h"

#include "common/wire/WireProtocol.h"

namespace {

using pl::ScopedLock;

const wchar_t* const kClassName = pl::wire::peer::kStatisticsManagerClass;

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
    ObserverWindow window(*self);
    const RECT nowhere = {0, 0, 0, 0};
    if (pl::WindowBase::RegisterWindowClass(kClassName)) window.Create(kClassName, L"", 0, 0, nullptr, &nowhere);
    self->window_ = window.Handle();
    SetEvent(self->ready_);
    if (self->window_ == nullptr) return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    window.Destroy();
    return 0;
}

bool StatObserver::ObserverWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                        LRESULT& result) {
    if (message != WM_COPYDATA) return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
    result = owner_.OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return true;
}

LRESULT StatObserver::OnCopyData(const COPYDATASTRUCT* packet) {
    if (packet == nullptr || packet->dwData != pl::wire::statistics::PLCD_STATISTIC) return 0;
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
