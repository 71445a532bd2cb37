#include "engine/core/OpenHtmlWindowPacket.h"

namespace pl {

PacketWriter BuildOpenHtmlWindowPacket(const std::u16string& caption, const std::u16string& text, int32_t width,
                                       int32_t height, int32_t left, int32_t top, bool isUrl) {
    PacketWriter packet;
    packet.AppendString(caption);
    packet.AppendString(text);
    for (int32_t value : {width, height, left, top, isUrl ? 1 : 0}) packet.AppendDword(static_cast<uint32_t>(value));
    return packet;
}

}  // namespace pl
