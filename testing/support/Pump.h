#pragma once
// The one message pump of the tests: a test thread that owns windows (or waits for a peer that sends
// to them) serves its messages while it waits for a condition, a handle or the end of a peer, and gives
// up at a deadline instead of hanging.

#include <windows.h>

#include <functional>

namespace pltest {

// The deadline of a wait that should end at once on a working system.
const DWORD kPumpDeadlineMs = 5000;

struct PumpOptions {
    // A message number left in the queue (0: none is), for a test that looks at it afterwards.
    UINT held = 0;
    // How often a condition that another thread or process changes is looked at; a message wakes the
    // pump at once.
    DWORD pollMs = 10;
};

inline PumpOptions Holding(UINT message) {
    PumpOptions options;
    options.held = message;
    return options;
}

// Dispatches the messages already waiting for this thread (sent ones are served on the way).
void PumpPending(const PumpOptions& options = PumpOptions());

// Dispatches this thread's messages until done() holds (true) or the deadline passes (false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kPumpDeadlineMs,
               const PumpOptions& options = PumpOptions());

// Waits for one of the handles while dispatching this thread's messages: the index of the signalled
// handle, or -1 at the deadline.
int PumpUntilSignalled(const HANDLE* handles, DWORD count, DWORD timeoutMs);
inline bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs) {
    return PumpUntilSignalled(&handle, 1, timeoutMs) == 0;
}

}  // namespace pltest
