#include "common/http/core/HttpTransferRules.h"

namespace pl {

int32_t KitTimeoutSeconds(int32_t timeoutMs) {
    if (!HasRequestTimeout(timeoutMs)) return -1;
    const int32_t seconds = timeoutMs / 1000;
    return seconds < 1 ? 1 : seconds;
}

uint32_t WatchdogDelayMs(int32_t timeoutMs) {
    if (!HasRequestTimeout(timeoutMs)) return 0;
    const uint64_t delay = static_cast<uint64_t>(timeoutMs) + 100;
    return delay > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(delay);
}

bool IsDownloadComplete(bool anyChunkWritten, uint64_t bytesReceived, uint32_t contentLength) {
    return anyChunkWritten && bytesReceived >= contentLength;
}

bool IsBodyComplete(bool readFailed, uint64_t bytesReceived, bool hasContentLength, uint64_t contentLength) {
    if (readFailed) return false;
    return !hasContentLength || bytesReceived >= contentLength;
}

std::string TextBeforeFirstNul(const std::string& body) {
    const size_t nul = body.find('\0');
    return nul == std::string::npos ? body : body.substr(0, nul);
}

}  // namespace pl
