#pragma once
// A user-interface thread for hook tests: one visible top-level window, a GetMessage loop (which is
// where thread hooks run), tasks run on request, and a record of the input its window received.

#include <windows.h>

#include <functional>
#include <vector>

#include "common/framework/Sync.h"

struct KeyMessage {
    UINT virtualKey;
    bool keyUp;
    bool operator==(const KeyMessage& o) const { return virtualKey == o.virtualKey && keyUp == o.keyUp; }
};

class UiThread {
public:
    UiThread(int x, int y, int width, int height);
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    bool Started() const { return window_ != nullptr; }
    HWND Window() const { return window_; }
    DWORD ThreadId() const { return threadId_; }

    // Runs the task on this thread (from its message loop) and returns when it is done.
    void Run(const std::function<void()>& task);

    // Makes the window the foreground window with the keyboard focus; false when that did not happen
    // within a few seconds.
    bool TakeForeground();

    // Key messages that reached the window procedure, in order.
    std::vector<KeyMessage> WindowKeys();
    void ClearRecords();
    // Waits until the window procedure has received the key-up of that key.
    bool WaitForWindowKeyUp(UINT virtualKey, DWORD timeoutMs);
    // Waits until the window procedure has received a mouse move since the last ClearRecords.
    bool WaitForMouseMove(DWORD timeoutMs);

private:
    static DWORD WINAPI ThreadMain(void* self);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Loop();
    bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

    int x_, y_, width_, height_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    HANDLE changed_ = nullptr;  // set whenever a record is added
    pl::CriticalSection lock_;
    std::vector<KeyMessage> keys_;
    bool mouseMoved_ = false;
};

// Presses and releases each key (keybd_event), then a closing key whose arrival at the window shows
// that everything before it has been handled. Clears the target's records first. False when the
// closing key did not arrive in time.
bool PressKeysInto(UiThread& target, const std::vector<UINT>& keys);
// Like PressKeysInto, with an explicit list of (key, up) events.
bool SendKeyEventsInto(UiThread& target, const std::vector<KeyMessage>& events);

// The key the helpers above send last; tests leave it alone.
const UINT kClosingKey = VK_F9;
