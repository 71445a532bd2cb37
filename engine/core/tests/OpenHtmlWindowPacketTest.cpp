// PLCD_OPEN_HTML_WINDOW byte for byte.
#include "engine/core/OpenHtmlWindowPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

// The editor page's request for an HTML window, as the resident program reads it: a caption of 5 and an
// address of 10 characters make 54 bytes, the last 20 of them width, height, left, top and isUrl.
TEST(OpenHtmlWindowPacket, GoldenBytes) {
    const PacketWriter packet = BuildOpenHtmlWindowPacket(u"Title", u"http://x/y", 640, 480, -1, -1, true);
    const std::vector<uint8_t> expected = {
        'T', 0, 'i', 0, 't', 0, 'l', 0, 'e', 0, 0, 0,
        'h', 0, 't', 0, 't', 0, 'p', 0, ':', 0, '/', 0, '/', 0, 'x', 0, '/', 0, 'y', 0, 0, 0,
        0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,
    };
    EXPECT_EQ(expected, packet.Bytes());
    EXPECT_EQ(54u, packet.Size());
    const PacketWriter html = BuildOpenHtmlWindowPacket(u"", u"<b>", 1, 2, 3, 4, false);
    const std::vector<uint8_t> expectedHtml = {0, 0, '<', 0, 'b', 0, '>', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                                               3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(expectedHtml, html.Bytes());
}

}  // namespace
}  // namespace pl
