// Any bytes as a brokered registry write: the reader never reads past the packet, and whatever it
// accepts the allow-list judges without failing.
#include <cstddef>
#include <cstdint>

#include "common/resident/core/RegistryWriteRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pl::BrokeredRegistryWrite write;
    if (pl::ParseBrokeredRegistryWrite(data, size, write)) {
        std::u16string name;
        pl::CheckBrokeredRegistryWrite(write, &name);
    }
    return 0;
}
