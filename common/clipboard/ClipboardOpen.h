#pragma once

namespace pl {

// Opening the clipboard for a short read or write on the calling thread.

// OpenClipboard without an owner window; when another program holds the clipboard, waits 500 ms and
// tries once more. A second failure is logged and gives false. Blocks the caller up to 500 ms.
bool OpenClipboardWithRetry();

// The wait between the two attempts: Sleep, unless a test puts its own in (to let the other program go
// at that moment, whatever the machine's load). Returns the one it replaces; null puts Sleep back.
typedef void (*ClipboardRetryWait)(unsigned long milliseconds);
ClipboardRetryWait SetClipboardRetryWaitForTesting(ClipboardRetryWait wait);

}  // namespace pl
