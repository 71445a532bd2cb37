// The brokered registry write as the resident program receives it: the packets the senders build are
// read back exactly, incomplete packets are refused whole, and only the allow-list's values pass, each
// with its own type.
#include <gtest/gtest.h>

#include <vector>

#include "common/resident/core/RegistryWriteRequest.h"
#include "common/services/core/RegistryUpdateRequest.h"

namespace {

using pl::BrokeredRegistryWrite;
using pl::BrokeredValueType;
using pl::BrokeredWriteVerdict;

std::vector<uint8_t> Dword(const std::u16string& name, uint32_t value) {
    return pl::BuildRegistryUpdateRequest(pl::RegistryValueKind::Dword, name, u"", value);
}
std::vector<uint8_t> Text(const std::u16string& name, const std::u16string& text) {
    return pl::BuildRegistryUpdateRequest(pl::RegistryValueKind::String, name, text, 0);
}

TEST(BrokeredRegistryWrite, ReadsWhatTheSendersBuild) {
    BrokeredRegistryWrite write;
    const std::vector<uint8_t> dword = Dword(u"LanguageID", 2);
    ASSERT_EQ(30u, dword.size());
    ASSERT_TRUE(pl::ParseBrokeredRegistryWrite(dword.data(), dword.size(), write));
    EXPECT_EQ(BrokeredValueType::Dword, write.type);
    EXPECT_EQ(u"LanguageID", write.valueName);
    EXPECT_EQ(2u, write.dword);

    const std::vector<uint8_t> text = Text(u"PLAutoCheck", u"No");
    ASSERT_TRUE(pl::ParseBrokeredRegistryWrite(text.data(), text.size(), write));
    EXPECT_EQ(BrokeredValueType::String, write.type);
    EXPECT_EQ(u"PLAutoCheck", write.valueName);
    EXPECT_EQ(u"No", write.text);
}

TEST(BrokeredRegistryWrite, EveryIncompletePacketIsRefused) {
    const std::vector<uint8_t> dword = Dword(u"LanguageID", 7);
    const std::vector<uint8_t> text = Text(u"PLAutoCheck", u"Yes");
    // Every cut short of the whole packet loses a terminator or a byte of the value.
    for (const std::vector<uint8_t>* packet : {&dword, &text}) {
        for (size_t size = 0; size < packet->size(); ++size) {
            BrokeredRegistryWrite write;
            write.valueName = u"untouched";
            EXPECT_FALSE(pl::ParseBrokeredRegistryWrite(packet->data(), size, write)) << "size " << size;
            EXPECT_EQ(u"untouched", write.valueName);
        }
    }
    // A kind of two units is no kind.
    const uint8_t longKind[] = {'D', 0, 'D', 0, 0, 0, 'X', 0, 0, 0, 1, 0, 0, 0};
    BrokeredRegistryWrite write;
    EXPECT_FALSE(pl::ParseBrokeredRegistryWrite(longKind, sizeof longKind, write));
    EXPECT_FALSE(pl::ParseBrokeredRegistryWrite(nullptr, 0, write));
}

TEST(BrokeredRegistryWrite, AnyKindButDCarriesAString) {
    const uint8_t packet[] = {'Q', 0,   0, 0,   'P', 0,   'L', 0,   'A', 0, 'u', 0,   't', 0,   'o', 0, 'C',
                              0,   'h', 0, 'e', 0,   'c', 0,   'k', 0,   0, 0,   'N', 0,   'o', 0,   0, 0};
    BrokeredRegistryWrite write;
    ASSERT_TRUE(pl::ParseBrokeredRegistryWrite(packet, sizeof packet, write));
    EXPECT_EQ(BrokeredValueType::String, write.type);
    EXPECT_EQ(u"No", write.text);
}

TEST(BrokeredRegistryWrite, OnlyTheAllowListPassesWithItsTypes) {
    struct Case {
        std::vector<uint8_t> packet;
        BrokeredWriteVerdict verdict;
        std::u16string canonical;
    };
    const Case cases[] = {
        {Dword(u"LanguageID", 2), BrokeredWriteVerdict::Allowed, u"LanguageID"},
        {Dword(u"languageid", 2), BrokeredWriteVerdict::Allowed, u"LanguageID"},
        {Dword(u"OutlookCheckOnSend", 0), BrokeredWriteVerdict::Allowed, u"OutlookCheckOnSend"},
        {Dword(u"ShowFloatingButton", 1), BrokeredWriteVerdict::Allowed, u"ShowFloatingButton"},
        {Text(u"PLAutoCheck", u"No"), BrokeredWriteVerdict::Allowed, u"PLAutoCheck"},
        {Text(u"LanguageID", u"2"), BrokeredWriteVerdict::WrongType, u""},
        {Dword(u"PLAutoCheck", 1), BrokeredWriteVerdict::WrongType, u""},
        {Text(u"ProxyServer", u"10.0.0.1:8080"), BrokeredWriteVerdict::UnknownValue, u""},
        {Dword(u"ProxyEnable", 1), BrokeredWriteVerdict::UnknownValue, u""},
        {Text(u"LoadOnStart", u"Yes"), BrokeredWriteVerdict::UnknownValue, u""},
        {Dword(u"ShortCutID", 113), BrokeredWriteVerdict::UnknownValue, u""},
        {Text(u"", u"default value"), BrokeredWriteVerdict::UnknownValue, u""},
        {Dword(u"LanguageIDx", 2), BrokeredWriteVerdict::UnknownValue, u""},
        {Dword(u"LanguageI", 2), BrokeredWriteVerdict::UnknownValue, u""},
    };
    for (const Case& c : cases) {
        BrokeredRegistryWrite write;
        ASSERT_TRUE(pl::ParseBrokeredRegistryWrite(c.packet.data(), c.packet.size(), write));
        std::u16string canonical;
        EXPECT_EQ(c.verdict, pl::CheckBrokeredRegistryWrite(write, &canonical))
            << std::string(write.valueName.begin(), write.valueName.end());
        EXPECT_EQ(c.canonical, canonical);
    }
}

}  // namespace
