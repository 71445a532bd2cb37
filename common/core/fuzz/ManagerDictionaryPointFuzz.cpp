// Any bytes as the dictionary point (0x4444): taken only with its 20 bytes, which it re-encodes to.
#include "common/core/ManagerPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::DictionaryPoint point;
    if (!pl::ReadDictionaryPoint(data, size, point)) {
        pl::fuzz::Require(size < 20);
        return 0;
    }
    pl::PacketWriter rebuilt;
    for (int32_t value : {point.x, point.y, point.targetWindow, point.unused1, point.unused2}) {
        rebuilt.AppendDword(static_cast<uint32_t>(value));
    }
    pl::fuzz::RequirePrefix(rebuilt.Bytes(), data, size);
    return 0;
}
