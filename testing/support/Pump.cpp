#include "testing/support/Pump.h"

namespace pltest {

void PumpPending(const PumpOptions& options) {
    MSG message;
    for (;;) {
        BOOL got;
        if (options.held == 0) {
            got = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
        } else {
            // Two ranges around the held number: 0 to held-1 and held+1 to the top (a held 0 cannot occur).
            got = PeekMessageW(&message, nullptr, 0, options.held - 1, PM_REMOVE) ||
                  PeekMessageW(&message, nullptr, options.held + 1, 0xFFFFFFFF, PM_REMOVE);
        }
        if (!got) return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, const PumpOptions& options) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpPending(options);
        if (done()) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        const DWORD left = timeoutMs - elapsed;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < options.pollMs ? left : options.pollMs, QS_ALLINPUT);
    }
}

int PumpUntilSignalled(const HANDLE* handles, DWORD count, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        const DWORD elapsed = GetTickCount() - start;
        // One look at the handles even at the deadline: a handle signalled while the last messages were
        // served counts.
        const DWORD left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        const DWORD result = MsgWaitForMultipleObjects(count, const_cast<HANDLE*>(handles), FALSE, left, QS_ALLINPUT);
        if (result < WAIT_OBJECT_0 + count) return static_cast<int>(result - WAIT_OBJECT_0);
        if (result != WAIT_OBJECT_0 + count || left == 0) return -1;
    }
}

}  // namespace pltest
