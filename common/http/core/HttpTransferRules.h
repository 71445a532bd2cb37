#pragma once
// The decisions of a transfer that need no network: timeouts, and whether a body or a download
// arrived whole.

#include <cstdint>
#include <string>

namespace pl {

// A request timeout is in milliseconds; -1 (and any other negative value) means none.
inline bool HasRequestTimeout(int32_t timeoutMs) { return timeoutMs >= 0; }

// The kit's connect and read timeouts in whole seconds, rounded down, or -1 for none. A timeout
// below one second gives one second: rounding it down to 0 would tell the kit to wait forever.
int32_t KitTimeoutSeconds(int32_t timeoutMs);

// The watchdog of an asynchronous request fires 100 ms after the timeout WinINet itself was given;
// 0 for no timeout. Capped at the longest delay a window timer accepts.
uint32_t WatchdogDelayMs(int32_t timeoutMs);

// A download stays only when at least one chunk was written and no fewer bytes came than the
// Content-Length promised (0 when the answer had none).
bool IsDownloadComplete(bool anyChunkWritten, uint64_t bytesReceived, uint32_t contentLength);

// A body arrived whole when no read failed and, with a Content-Length, no fewer bytes came.
bool IsBodyComplete(bool readFailed, uint64_t bytesReceived, bool hasContentLength, uint64_t contentLength);

// The answer is narrow text: what comes before the first NUL byte of the whole body.
std::string TextBeforeFirstNul(const std::string& body);

}  // namespace pl
