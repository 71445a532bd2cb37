#include "testing/logobserver/LogObserver.h"

#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"
#include "testing/logobserver/CheckedLogRecord.h"

namespace {

// Far above any record (512 message units and 40 for the other fields): larger packets are refused
// without being copied.
const DWORD kMaxPacketBytes = 64 * 1024;
// Waits re-check the records at least this often.
const DWORD kWaitSliceMs = 50;

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~Lock() { LeaveCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& section_;
};

}  // namespace

LogObserver::LogObserver(DWORD processFilter) : processFilter_(processFilter) {
    InitializeCriticalSection(&lock_);
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    arrived_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &LogObserver::ThreadMain, this, 0, nullptr);
    if (thread_ != nullptr) {
        HANDLE waits[2] = {ready_, thread_};
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    }
}

LogObserver::~LogObserver() {
    if (thread_ != nullptr) {
        if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    CloseHandle(ready_);
    CloseHandle(arrived_);
    DeleteCriticalSection(&lock_);
}

DWORD WINAPI LogObserver::ThreadMain(void* param) {
    auto* self = static_cast<LogObserver*>(param);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &LogObserver::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = pl::wire::peer::kLoggerClass;
    RegisterClassW(&windowClass);  // fails harmlessly when an earlier observer registered it

    // A hidden top-level window: FindWindow finds it, message-only windows it would not.
    HWND window = CreateWindowExW(0, pl::wire::peer::kLoggerClass, L"Log observer", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, self);
    self->window_ = window;
    SetEvent(self->ready_);
    if (window == nullptr) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

LRESULT CALLBACK LogObserver::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<LogObserver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_COPYDATA:
        if (self != nullptr && lParam != 0) self->Receive(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void LogObserver::Receive(WPARAM wParam, const COPYDATASTRUCT* packet) {
    pl::CheckedLogRecord fields;
    const bool isRecord = packet->dwData == pl::wire::logger::PLCD_LOG_RECORD && packet->cbData <= kMaxPacketBytes &&
                          pl::ReadCheckedLogRecord(packet->lpData, packet->cbData, fields);
    Lock hold(lock_);
    if (!isRecord) {
        ++rejected_;
        return;
    }
    if (processFilter_ != 0 && fields.processId != processFilter_) return;
    ObservedLogRecord record;
    record.severity = fields.severity;
    record.category = fields.category;
    record.processId = fields.processId;
    record.threadId = fields.threadId;
    record.time = pl::ToWide(fields.timeText);
    record.message = pl::ToWide(fields.message);
    record.wParam = wParam;
    const BYTE* data = static_cast<const BYTE*>(packet->lpData);
    record.bytes.assign(data, data + packet->cbData);
    records_.push_back(std::move(record));
    SetEvent(arrived_);
}

void LogObserver::FilterProcess(DWORD processId) {
    Lock hold(lock_);
    processFilter_ = processId;
}

void LogObserver::Clear() {
    Lock hold(lock_);
    records_.clear();
    rejected_ = 0;
}

std::vector<ObservedLogRecord> LogObserver::Records() const {
    Lock hold(lock_);
    return records_;
}

size_t LogObserver::RejectedCount() const {
    Lock hold(lock_);
    return rejected_;
}

bool LogObserver::WaitUntil(const std::function<bool()>& satisfied, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        {
            Lock hold(lock_);
            if (satisfied()) return true;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        const DWORD left = timeoutMs - elapsed;
        WaitForSingleObject(arrived_, left < kWaitSliceMs ? left : kWaitSliceMs);
    }
}

bool LogObserver::WaitFor(const std::function<bool(const ObservedLogRecord&)>& predicate, DWORD timeoutMs,
                          ObservedLogRecord* found) {
    return WaitUntil(
        [&] {
            for (const auto& record : records_) {
                if (predicate(record)) {
                    if (found) *found = record;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

bool LogObserver::WaitForMessage(const std::wstring& text, DWORD timeoutMs, ObservedLogRecord* found) {
    return WaitFor([&](const ObservedLogRecord& r) { return r.message == text; }, timeoutMs, found);
}

bool LogObserver::WaitForMessageContaining(const std::wstring& part, DWORD timeoutMs, ObservedLogRecord* found) {
    return WaitFor([&](const ObservedLogRecord& r) { return r.message.find(part) != std::wstring::npos; },
                   timeoutMs, found);
}

bool LogObserver::WaitForCount(size_t count, DWORD timeoutMs) {
    return WaitUntil([&] { return records_.size() >= count; }, timeoutMs);
}
