#pragma once

namespace pl {

// Opening the clipboard for a short read or write on the calling thread.

// OpenClipboard without an owner window; when another program holds the clipboard, waits 500 ms and
// tries once more. A second failure is logged and gives false. Blocks the caller up to 500 ms.
bool OpenClipboardWithRetry();

}  // namespace pl
