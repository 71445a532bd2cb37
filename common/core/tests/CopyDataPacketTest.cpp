// The copy-data packet's bytes are the same in every build (this test runs natively and in both
// Windows trees against one set of golden vectors), and its reads stay inside what was received.
#include "common/core/CopyDataPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

using Bytes = std::vector<uint8_t>;

// The e-mail check request as the 64-bit hook library builds it: bitness 64, its dialog window (a
// handle above 32 bits' reach keeps only its low half in a 32-bit reader), the request name, the
// time-out and the URL.
const Bytes kGoldenEmailRequest = {
    0x40, 0x00, 0x00, 0x00,                          // 64
    0x78, 0x56, 0x34, 0x12, 0x01, 0x00, 0x00, 0x00,  // window 0x0000000112345678
    'O', 0, 'u', 0, 't', 0, 'l', 0, 'o', 0, 'o', 0, 'k', 0, 'M', 0, 'a', 0, 'i', 0, 'l', 0, 0, 0,
    0xB8, 0x0B, 0x00, 0x00,                          // 3000
    'h', 0, 't', 0, 't', 0, 'p', 0, ':', 0, '/', 0, '/', 0, 'x', 0, 0, 0,
};

TEST(CopyDataPacket, BuildsTheGoldenBytesAndReadsThemBackFieldForField) {
    CopyDataPacket built(0x7777);
    built.AppendDword(64);
    built.AppendQword(0x0000000112345678ull);
    built.AppendString(u"OutlookMail");
    built.AppendDword(3000);
    built.AppendString(u"http://x");
    EXPECT_EQ(kGoldenEmailRequest, built.Bytes());
    EXPECT_EQ(0x7777u, built.Kind());

    CopyDataPacket received(built.Kind(), built.Bytes().data(), built.Size());
    uint32_t bitness = 0, timeout = 0;
    uint64_t window = 0;
    std::u16string name, url;
    EXPECT_TRUE(received.ReadDword(bitness));
    EXPECT_TRUE(received.ReadQword(window));
    EXPECT_TRUE(received.ReadString(name));
    EXPECT_TRUE(received.ReadDword(timeout));
    EXPECT_TRUE(received.ReadString(url));
    EXPECT_EQ(64u, bitness);
    EXPECT_EQ(0x0000000112345678ull, window);
    // What a 32-bit reader makes of it: the low half.
    EXPECT_EQ(0x12345678u, static_cast<uint32_t>(window));
    EXPECT_EQ(u"OutlookMail", name);
    EXPECT_EQ(3000u, timeout);
    EXPECT_EQ(u"http://x", url);
    EXPECT_TRUE(received.Ok());
    EXPECT_TRUE(received.AtEnd());
}

TEST(CopyDataPacket, EmptyAndNullStringsTakeTwoBytesAndStringsFollowEachOther) {
    CopyDataPacket built(1);
    built.AppendString(u"");
    EXPECT_EQ(2u, built.Size());
    built.AppendString(static_cast<const char16_t*>(nullptr));
    built.AppendString(u"ab");
    built.AppendString(u"c");
    EXPECT_EQ((Bytes{0, 0, 0, 0, 'a', 0, 'b', 0, 0, 0, 'c', 0, 0, 0}), built.Bytes());

    CopyDataPacket received(1, built.Bytes().data(), built.Size());
    std::u16string text = u"x";
    EXPECT_TRUE(received.ReadString(text));
    EXPECT_EQ(u"", text);
    EXPECT_EQ(2u, received.ReadPosition());
    EXPECT_TRUE(received.ReadString(text));
    EXPECT_TRUE(received.ReadString(text));
    EXPECT_EQ(u"ab", text);
    EXPECT_EQ(10u, received.ReadPosition());  // each string starts right after the one before
    EXPECT_TRUE(received.ReadString(text));
    EXPECT_EQ(u"c", text);
    EXPECT_TRUE(received.AtEnd());
}

TEST(CopyDataPacket, AReceivedEmptyPacketFailsEveryReadWithoutTouchingMemory) {
    const uint8_t guard = 0xAA;
    // cbData 0 with a pointer, and a null pointer with a size: both are empty packets.
    for (CopyDataPacket received : {CopyDataPacket(5, &guard, 0), CopyDataPacket(5, nullptr, 64)}) {
        EXPECT_EQ(0u, received.ReceivedSize());
        uint32_t dword = 7;
        uint64_t qword = 7;
        std::u16string text = u"kept";
        EXPECT_FALSE(received.ReadDword(dword));
        EXPECT_FALSE(received.ReadQword(qword));
        EXPECT_FALSE(received.ReadString(text));
        EXPECT_EQ(7u, dword);
        EXPECT_EQ(7u, qword);
        EXPECT_EQ(u"kept", text);
        EXPECT_FALSE(received.Ok());
    }
}

TEST(CopyDataPacket, ACutPacketIsToldApartFromAGoodOne) {
    // The golden request cut at every length: every read of a field that passes the end fails, and a
    // reader that read every field in order sees the failure in Ok().
    for (size_t size = 0; size < kGoldenEmailRequest.size(); ++size) {
        SCOPED_TRACE(size);
        CopyDataPacket received(0x7777, kGoldenEmailRequest.data(), size);
        uint32_t dword = 0;
        uint64_t qword = 0;
        std::u16string text;
        received.ReadDword(dword);
        received.ReadQword(qword);
        received.ReadString(text);
        received.ReadDword(dword);
        received.ReadString(text);
        EXPECT_FALSE(received.Ok());
        EXPECT_LE(received.ReadPosition(), size);
    }
}

}  // namespace
}  // namespace pl
