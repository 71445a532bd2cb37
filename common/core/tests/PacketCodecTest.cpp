#include "common/core/PacketCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes every build must produce for the e-mail check request layout: a 32-bit value, a window
// handle, a string, another 32-bit value and a string.
const Bytes kGoldenMailRequest = {
    0x40, 0x00, 0x00, 0x00,                                          // 64
    0x34, 0x12, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,                  // handle 0x000A1234
    'O', 0, 'u', 0, 't', 0, 'l', 0, 'o', 0, 'o', 0, 'k', 0, 'M', 0, 'a', 0, 'i', 0, 'l', 0, 0, 0,
    0xEF, 0xBE, 0xAD, 0xDE,                                          // 0xDEADBEEF
    0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00,                  // "é😀" (a surrogate pair)
};

TEST(PacketCodec, WriterProducesGoldenBytes) {
    PacketWriter w;
    w.AppendDword(64);
    w.AppendHandle(0x000A1234);
    w.AppendString(u"OutlookMail");
    w.AppendDword(0xDEADBEEF);
    w.AppendString(u"\u00E9\U0001F600");
    EXPECT_EQ(w.Bytes(), kGoldenMailRequest);
}

TEST(PacketCodec, ReaderReadsGoldenBytesFieldByField) {
    PacketReader r(kGoldenMailRequest.data(), kGoldenMailRequest.size());
    EXPECT_EQ(r.Dword(), 64u);
    intptr_t handle = 0;
    EXPECT_TRUE(r.ReadHandle(handle));
    EXPECT_EQ(handle, 0x000A1234);
    EXPECT_EQ(r.String(), u"OutlookMail");
    EXPECT_EQ(r.Dword(), 0xDEADBEEFu);
    EXPECT_EQ(r.String(), u"\u00E9\U0001F600");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

TEST(PacketCodec, NegativeHandlesAreSignExtended) {
    PacketWriter w;
    w.AppendHandle(-2);  // HWND_NOTOPMOST-style values must survive a 32/64-bit crossing
    EXPECT_EQ(w.Bytes(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    PacketReader r(w.Bytes());
    intptr_t h = 0;
    ASSERT_TRUE(r.ReadHandle(h));
    EXPECT_EQ(h, -2);
}

TEST(PacketCodec, EmptyStringTakesTwoBytesAndStringsFollowEachOther) {
    PacketWriter w;
    w.AppendString(u"");
    w.AppendString(static_cast<const char16_t*>(nullptr));
    w.AppendString(u"ab");
    w.AppendString(u"c");
    EXPECT_EQ(w.Size(), 2u + 2u + 6u + 4u);
    PacketReader r(w.Bytes());
    EXPECT_EQ(r.String(), u"");
    EXPECT_EQ(r.Position(), 2u);
    EXPECT_EQ(r.String(), u"");
    EXPECT_EQ(r.String(), u"ab");
    EXPECT_EQ(r.String(), u"c");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

TEST(PacketCodec, EmbeddedNulEndsTheWrittenString) {
    PacketWriter w;
    w.AppendString(std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(w.Size(), 6u);
}

struct TruncatedCase {
    const char* name;
    Bytes bytes;
    int field;  // 0 dword, 1 qword, 2 string
};

TEST(PacketCodec, ShortPacketsFailWithoutConsuming) {
    const TruncatedCase cases[] = {
        {"empty dword", {}, 0},
        {"three bytes", {1, 2, 3}, 0},
        {"empty qword", {}, 1},
        {"seven bytes", {1, 2, 3, 4, 5, 6, 7}, 1},
        {"empty string", {}, 2},
        {"no terminator", {'a', 0, 'b', 0}, 2},
        {"odd trailing byte", {'a', 0, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PacketReader r(c.bytes);
        bool ok = true;
        if (c.field == 0) { uint32_t v = 7; ok = r.ReadDword(v); EXPECT_EQ(v, 7u); }
        if (c.field == 1) { uint64_t v = 7; ok = r.ReadQword(v); EXPECT_EQ(v, 7u); }
        if (c.field == 2) { std::u16string s = u"keep"; ok = r.ReadString(s); EXPECT_EQ(s, u"keep"); }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Position(), 0u);
    }
}

TEST(PacketCodec, NullDataGivesAnEmptyPacket) {
    PacketReader r(nullptr, 16);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(r.Dword(), 0u);
    EXPECT_FALSE(r.Ok());
}

TEST(PacketCodec, StringLongerThanTheBoundIsRefused) {
    PacketWriter w;
    w.AppendString(u"abcdef");
    PacketReader r(w.Bytes());
    std::u16string s;
    EXPECT_FALSE(r.ReadString(s, 5));
    EXPECT_EQ(r.Position(), 0u);
    PacketReader r2(w.Bytes());
    EXPECT_TRUE(r2.ReadString(s, 6));
    EXPECT_EQ(s, u"abcdef");
}

}  // namespace
}  // namespace pl
