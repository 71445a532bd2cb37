#pragma once
// Records the messages that arrive at one window, each with how it came: a send seen by a
// WH_CALLWNDPROC hook of the window's thread, a post seen by a WH_GETMESSAGE hook when the thread takes
// it from its queue. The hooks are the thread's own (no library is mapped anywhere), so the recorder
// lives on the thread that owns the window, and sees what other threads and processes send to it as
// well. What it saw is held against a scenario's table with PL_EXPECT_MESSAGES (MessageSequence.h).

#include <windows.h>

#include <vector>

#include "testing/support/MessageSequence.h"

namespace pltest {

class MessageRecorder {
public:
    // Records what reaches the window from now on, in the range of numbers given (by default the
    // application's own: WM_USER and above, where the protocols live, not the system's chatter).
    explicit MessageRecorder(HWND window, UINT first = WM_USER, UINT last = 0xFFFF);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // False when the thread's hooks could not be set (the recorder then sees nothing).
    bool Recording() const;
    const std::vector<SeenMessage>& Seen() const { return seen_; }
    void Clear() { seen_.clear(); }

    // For the thread's hooks: a message that reached a window of this thread.
    void Record(HWND window, UINT message, unsigned how, WPARAM wParam, LPARAM lParam);

private:
    HWND window_;
    UINT first_, last_;
    std::vector<SeenMessage> seen_;
};

// Names of the system's messages that the protocols use, for the comparer's report.
const MessageNames& SystemMessageNames();

}  // namespace pltest
