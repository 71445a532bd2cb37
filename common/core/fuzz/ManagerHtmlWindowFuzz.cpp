// Any bytes as the HTML window request (0x6666).
#include "common/core/ManagerPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::HtmlWindowRequest request;
    if (!pl::ReadHtmlWindowRequest(data, size, request)) return 0;
    pl::fuzz::RequirePrefix(pl::BuildHtmlWindowRequest(request).Bytes(), data, size);
    return 0;
}
