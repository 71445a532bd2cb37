// Addresses reach the client from settings, the registry and page scripts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/http/core/HttpUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string url;
    for (size_t i = 0; i + 1 < size; i += 2) url.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    pl::HttpUrlParts parts;
    if (pl::SplitHttpUrl(url, parts)) {
        if (parts.host.empty() || parts.port == 0 || parts.path.empty() || parts.path[0] != u'/') std::abort();
        for (char16_t c : parts.ObjectName()) {
            if (c < 0x20 || c == 0x7F) std::abort();
        }
    }
    return 0;
}
