#pragma once
// A "PLLOGGER" window for tests: it collects the log records that any process sends to the log viewer.
//
// The window lives on a thread of its own that keeps pumping messages, so senders are never held up.
// Only one window of that class should exist at a time: tests that create an observer take the
// "logger" lock.
//
//   LogObserver observer(GetCurrentProcessId());       // the window exists from here on; records of
//                                                      // other processes are dropped (0: keep all)
//   LogMessage(LogError, LogGui, L"[%s] failed", L"Editor");
//   ObservedLogRecord record;
//   ASSERT_TRUE(observer.WaitForMessage(L"[Editor] failed", 5000, &record));

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ObservedLogRecord {
    int severity = 0;
    int category = 0;
    DWORD processId = 0;
    DWORD threadId = 0;
    std::wstring time;     // "dd/mm/yyyy hh:mm:ss", UTC
    std::wstring message;  // everything after the fifth comma
    WPARAM wParam = 0;
    std::vector<BYTE> bytes;  // the packet's data exactly as received (cbData bytes)
};

class LogObserver {
public:
    explicit LogObserver(DWORD processFilter = 0);
    ~LogObserver();
    LogObserver(const LogObserver&) = delete;
    LogObserver& operator=(const LogObserver&) = delete;

    // False when the window could not be created.
    bool IsRunning() const { return window_ != nullptr; }
    HWND Window() const { return window_; }

    // From now on keep only records sent by that process (0: every process).
    void FilterProcess(DWORD processId);
    // Forgets what was collected.
    void Clear();

    std::vector<ObservedLogRecord> Records() const;
    // Packets that were not log records: another dwData, no NUL inside cbData, malformed fields.
    size_t RejectedCount() const;

    // Waits until a collected record (also one collected before the call) satisfies the predicate; the
    // first such record goes to *found. False at the deadline.
    bool WaitFor(const std::function<bool(const ObservedLogRecord&)>& predicate, DWORD timeoutMs,
                 ObservedLogRecord* found = nullptr);
    bool WaitForMessage(const std::wstring& text, DWORD timeoutMs, ObservedLogRecord* found = nullptr);
    bool WaitForMessageContaining(const std::wstring& part, DWORD timeoutMs, ObservedLogRecord* found = nullptr);
    bool WaitForCount(size_t count, DWORD timeoutMs);

private:
    static DWORD WINAPI ThreadMain(void* self);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Receive(WPARAM wParam, const COPYDATASTRUCT* packet);
    // Runs satisfied under the lock at every arrival (and at least every 50 ms) until it holds.
    bool WaitUntil(const std::function<bool()>& satisfied, DWORD timeoutMs);

    mutable CRITICAL_SECTION lock_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    HANDLE arrived_ = nullptr;
    HWND window_ = nullptr;
    DWORD processFilter_ = 0;
    std::vector<ObservedLogRecord> records_;
    size_t rejected_ = 0;
};
