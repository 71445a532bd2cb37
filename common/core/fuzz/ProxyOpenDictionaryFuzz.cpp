// Any bytes as PLCD_PROXY_OPEN_DICTIONARY and as the proxies' string packets (kinds 3 to 6).
#include "common/core/ProxyPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::OpenDictionaryRequest request;
    if (pl::ReadOpenDictionaryPacket(data, size, request)) {
        pl::fuzz::RequirePrefix(pl::BuildOpenDictionaryPacket(request).Bytes(), data, size);
    }
    std::u16string text;
    if (pl::ReadStringPacket(data, size, text)) {
        pl::PacketWriter rebuilt;
        rebuilt.AppendString(text);
        pl::fuzz::RequirePrefix(rebuilt.Bytes(), data, size);
    }
    return 0;
}
