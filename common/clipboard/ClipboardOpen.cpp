#include "common/clipboard/ClipboardOpen.h"

#include <windows.h>

#include "common/services/Log.h"

namespace pl {

namespace {
const DWORD kRetryDelayMs = 500;
}

bool OpenClipboardWithRetry() {
    if (OpenClipboard(nullptr)) return true;
    Sleep(kRetryDelayMs);
    if (OpenClipboard(nullptr)) return true;
    LogMessage(LogError, LogHook, L"Failed to open clipboard with error %d", static_cast<int>(GetLastError()));
    return false;
}

}  // namespace pl
