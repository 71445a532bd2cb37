#include "common/services/core/RegistryUpdateRequest.h"

#include "common/core/PacketCodec.h"

namespace pl {

std::vector<uint8_t> BuildRegistryUpdateRequest(RegistryValueKind kind, const std::u16string& valueName,
                                                const std::u16string& text, uint32_t value) {
    PacketWriter writer;
    writer.AppendString(kind == RegistryValueKind::Dword ? u"D" : u"S");
    writer.AppendString(valueName);
    if (kind == RegistryValueKind::Dword) {
        writer.AppendDword(value);
    } else {
        writer.AppendString(text);
    }
    return writer.Bytes();
}

}  // namespace pl
