#pragma once
// A stand-in for the resident program's statistics window in tests of code that records usage
// events: a window of class "PLStatisticsManager", served by a thread of its own, that keeps every
// statistic record it receives. Only one should exist on the desktop at a time (tests using it take
// the "desktop" lock), since senders find the window by its class.

#include <windows.h>

#include <string>
#include <vector>

#include "common/framework/Sync.h"
#include "common/framework/Window.h"

class StatObserver {
public:
    StatObserver();  // the window exists when the constructor returns (Window() is null on failure)
    ~StatObserver();
    StatObserver(const StatObserver&) = delete;
    StatObserver& operator=(const StatObserver&) = delete;

    HWND Window() const { return window_; }

    // The records received so far (the bytes before the 0 byte), in arrival order.
    std::vector<std::string> Records() const;
    // The whole lpData of each packet received (cbData bytes, the 0 byte included).
    std::vector<std::string> Packets() const;
    // The event texts of those records: each record with its "<time>" suffix removed.
    std::vector<std::string> Events() const;
    // Waits until at least count records have arrived; false at the deadline.
    bool WaitForRecords(size_t count, DWORD timeoutMs) const;
    void Clear();

    // While holding, the window does not answer a record until Release (or after holdLimitMs), as a
    // busy resident program would not: senders must not be held with it.
    void Hold(DWORD holdLimitMs = 15000);
    void Release();

private:
    class ObserverWindow : public pl::WindowBase {
    public:
        explicit ObserverWindow(StatObserver& owner) : owner_(owner) {}

    protected:
        bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    private:
        StatObserver& owner_;
    };

    static DWORD WINAPI ThreadMain(void* self);
    LRESULT OnCopyData(const COPYDATASTRUCT* packet);

    mutable pl::CriticalSection lock_;
    std::vector<std::string> packets_;
    HANDLE arrived_ = nullptr;   // manual-reset, set at every arrival
    HANDLE ready_ = nullptr;
    HANDLE released_ = nullptr;  // manual-reset, reset while holding
    volatile LONG holding_ = 0;
    DWORD holdLimitMs_ = 0;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};
