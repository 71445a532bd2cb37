// Any bytes as the manager's string packets (0x1234, 0x3333, 0x5555) and as the floating button's
// executable (0x2222), whose stored name has no control character left.
#include "common/core/ManagerPackets.h"
#include "common/core/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    if (pl::ReadManagerStringPacket(data, size, text)) {
        pl::PacketWriter rebuilt;
        rebuilt.AppendString(text);
        pl::fuzz::RequirePrefix(rebuilt.Bytes(), data, size);
    }
    std::u16string executable;
    if (pl::ReadDisableFloatingButtonApp(data, size, executable)) {
        pl::fuzz::Require(!executable.empty() && executable.size() <= text.size());
        for (char16_t unit : executable) pl::fuzz::Require(unit >= 0x20 && (unit < 0x7F || unit > 0x9F));
    }
    return 0;
}
