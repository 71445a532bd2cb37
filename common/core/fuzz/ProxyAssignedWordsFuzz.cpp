// Any bytes as PLCD_PROXY_ASSIGNED_WORDS: at least one entry, re-encoding to the start of the packet.
#include "common/core/ProxyPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<pl::ProxyWordEntry> words;
    if (!pl::ReadAssignedWordsPacket(data, size, words)) return 0;
    pl::fuzz::Require(!words.empty());
    pl::fuzz::RequirePrefix(pl::BuildAssignedWordsPacket(words).Bytes(), data, size);
    return 0;
}
