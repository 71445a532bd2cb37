// The manager window's packets: the layouts its senders write, and what the readers refuse.
#include "common/core/ManagerPackets.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le32(std::initializer_list<uint32_t> values) {
    Bytes bytes;
    for (uint32_t v : values) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return bytes;
}

TEST(ManagerPackets, HtmlWindowRequestHasTheEditorPagesLayout) {
    // OpenUrlWindow with a caption of 5 and a URL of 10 units: 54 bytes, the last 20 the numbers.
    HtmlWindowRequest request;
    request.caption = u"Title";
    request.text = u"http://a/b";
    request.width = 300;
    request.height = 200;
    request.left = -1;
    request.top = -1;
    request.isUrl = 1;
    const PacketWriter packet = BuildHtmlWindowRequest(request);
    ASSERT_EQ(54u, packet.Size());
    EXPECT_EQ(Le32({300, 200, 0xFFFFFFFF, 0xFFFFFFFF, 1}), Bytes(packet.Bytes().end() - 20, packet.Bytes().end()));

    HtmlWindowRequest read;
    ASSERT_TRUE(ReadHtmlWindowRequest(packet.Bytes().data(), packet.Size(), read));
    EXPECT_EQ(u"Title", read.caption);
    EXPECT_EQ(u"http://a/b", read.text);
    EXPECT_EQ(300, read.width);
    EXPECT_EQ(200, read.height);
    EXPECT_EQ(-1, read.left);
    EXPECT_EQ(-1, read.top);
    EXPECT_EQ(1, read.isUrl);
    for (size_t size = 0; size < packet.Size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ReadHtmlWindowRequest(packet.Bytes().data(), size, read));
    }
}

TEST(ManagerPackets, EmailCheckRequestAndResultReadBackAndRefuseCutPackets) {
    EmailCheckRequest request;
    request.senderBitness = 32;
    request.replyWindow = static_cast<int32_t>(0x80001234u);  // sign-extended by a 32-bit sender
    request.requestName = u"OutlookMail";
    request.timeoutMs = 3000;
    request.url = u"http://w/client/PHPClient/summary.html?serial=1&text=a";
    const PacketWriter packet = BuildEmailCheckRequest(request);
    EXPECT_EQ((Bytes{0x20, 0, 0, 0, 0x34, 0x12, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}),
              Bytes(packet.Bytes().begin(), packet.Bytes().begin() + 12));
    EmailCheckRequest read;
    ASSERT_TRUE(ReadEmailCheckRequest(packet.Bytes().data(), packet.Size(), read));
    EXPECT_EQ(32u, read.senderBitness);
    EXPECT_EQ(request.replyWindow, read.replyWindow);
    EXPECT_EQ(request.requestName, read.requestName);
    EXPECT_EQ(3000, read.timeoutMs);
    EXPECT_EQ(request.url, read.url);
    for (size_t size = 0; size < packet.Size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ReadEmailCheckRequest(packet.Bytes().data(), size, read));
    }

    // The result: the answer travels only with success.
    EXPECT_EQ((Bytes{0, 0, 0, 0, 'o', 0, 'k', 0, 0, 0}), BuildEmailCheckResult({0, u"ok"}).Bytes());
    EXPECT_EQ((Bytes{5, 0, 0, 0, 0, 0}), BuildEmailCheckResult({5, u"partial"}).Bytes());
    EmailCheckResult result;
    const PacketWriter ok = BuildEmailCheckResult({0, u"ok"});
    ASSERT_TRUE(ReadEmailCheckResult(ok.Bytes().data(), ok.Size(), result));
    EXPECT_EQ(0, result.result);
    EXPECT_EQ(u"ok", result.answer);
    EXPECT_FALSE(ReadEmailCheckResult(ok.Bytes().data(), 4, result));  // too short for its two fields
}

TEST(ManagerPackets, DictionaryPointNeedsItsTwentyBytes) {
    const Bytes point = Le32({10, 0xFFFFFFF6, 0x00030004, 7, 8});
    DictionaryPoint read;
    EXPECT_FALSE(ReadDictionaryPoint(point.data(), 12, read));
    EXPECT_FALSE(ReadDictionaryPoint(point.data(), 19, read));
    ASSERT_TRUE(ReadDictionaryPoint(point.data(), 20, read));
    EXPECT_EQ(10, read.x);
    EXPECT_EQ(-10, read.y);
    EXPECT_EQ(0x00030004, read.targetWindow);
    EXPECT_EQ(7, read.unused1);
    EXPECT_EQ(8, read.unused2);
    Bytes longer = point;
    longer.push_back(1);
    EXPECT_TRUE(ReadDictionaryPoint(longer.data(), longer.size(), read));
}

TEST(ManagerPackets, TheFloatingButtonsExecutableLosesItsControlCharacters) {
    struct Case {
        std::u16string sent;
        bool accepted;
        std::u16string stored;
    } cases[] = {
        {u"notepad.exe", true, u"notepad.exe"},
        {u"evil.exe\r\nnotepad.exe", true, u"evil.exenotepad.exe"},
        {u"a\tb\x7F\x85.exe", true, u"ab.exe"},
        {u"caf\u00E9.exe", true, u"caf\u00E9.exe"},
        {u"\n\r", false, u""},
        {u"", false, u""},
    };
    for (const Case& c : cases) {
        PacketWriter packet;
        packet.AppendString(c.sent);
        std::u16string stored = u"before";
        EXPECT_EQ(c.accepted, ReadDisableFloatingButtonApp(packet.Bytes().data(), packet.Size(), stored));
        EXPECT_EQ(c.accepted ? c.stored : u"before", stored);
    }
    const Bytes unterminated = {'a', 0, 'b', 0};
    std::u16string stored;
    EXPECT_FALSE(ReadDisableFloatingButtonApp(unterminated.data(), unterminated.size(), stored));
    EXPECT_FALSE(ReadManagerStringPacket(unterminated.data(), unterminated.size(), stored));
    EXPECT_FALSE(ReadManagerStringPacket(unterminated.data(), 3, stored));
}

}  // namespace
}  // namespace pl
