// Any bytes as PLCD_PROXY_CHECK_TEXT: what the server takes re-encodes to the start of the packet.
#include "common/core/ProxyPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    std::vector<pl::ProxyWordEntry> words;
    if (!pl::ReadCheckTextPacket(data, size, text, words)) return 0;
    pl::fuzz::Require(size % 2 == 0);
    pl::fuzz::RequirePrefix(pl::BuildCheckTextPacket(text, words).Bytes(), data, size);
    return 0;
}
