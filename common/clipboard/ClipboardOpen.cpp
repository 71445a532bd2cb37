#include "common/clipboard/ClipboardOpen.h"

#include <windows.h>

#include "common/services/Log.h"

namespace pl {

namespace {
const DWORD kRetryDelayMs = 500;

void SleepFor(unsigned long milliseconds) { Sleep(milliseconds); }

ClipboardRetryWait g_retryWait = &SleepFor;
}  // namespace

ClipboardRetryWait SetClipboardRetryWaitForTesting(ClipboardRetryWait wait) {
    const ClipboardRetryWait previous = g_retryWait;
    g_retryWait = wait ? wait : &SleepFor;
    return previous;
}

bool OpenClipboardWithRetry() {
    if (OpenClipboard(nullptr)) return true;
    g_retryWait(kRetryDelayMs);
    if (OpenClipboard(nullptr)) return true;
    LogMessage(LogError, LogHook, L"Failed to open clipboard with error %d", static_cast<int>(GetLastError()));
    return false;
}

}  // namespace pl
