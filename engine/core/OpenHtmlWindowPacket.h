#pragma once
// PLCD_OPEN_HTML_WINDOW (0x6666), the editor page's request that the resident program open an HTML
// window: the caption and the address or html, each UTF-16 with its NUL, then width, height, left, top
// (-1: centred) and isUrl (1 an address, 0 html), each a little-endian int32.

#include <cstdint>
#include <string>

#include "common/core/PacketCodec.h"

namespace pl {

PacketWriter BuildOpenHtmlWindowPacket(const std::u16string& caption, const std::u16string& text, int32_t width,
                                       int32_t height, int32_t left, int32_t top, bool isUrl);

}  // namespace pl
