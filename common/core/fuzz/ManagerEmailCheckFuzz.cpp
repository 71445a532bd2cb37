// Any bytes as the e-mail check request (0x7777) and as its result (0x8888).
#include "common/core/ManagerPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::EmailCheckRequest request;
    if (pl::ReadEmailCheckRequest(data, size, request)) {
        pl::fuzz::RequirePrefix(pl::BuildEmailCheckRequest(request).Bytes(), data, size);
    }
    pl::EmailCheckResult result;
    if (pl::ReadEmailCheckResult(data, size, result) && result.result == 0) {
        pl::fuzz::RequirePrefix(pl::BuildEmailCheckResult(result).Bytes(), data, size);
    }
    return 0;
}
