#include "common/services/core/RegistryUpdateRequest.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(RegistryUpdateRequest, DwordKindGoldenBytes) {
    const Bytes expected = {
        'D', 0, 0, 0,                                                            // kind
        'L', 0, 'a', 0, 'n', 0, 'g', 0, 'u', 0, 'a', 0, 'g', 0, 'e', 0, 'I', 0, 'D', 0, 0, 0,  // name
        0x02, 0x00, 0x00, 0x00,                                                  // value
    };
    const Bytes bytes = BuildRegistryUpdateRequest(RegistryValueKind::Dword, u"LanguageID", u"ignored", 2);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 30u);  // 10 + 2n
}

TEST(RegistryUpdateRequest, StringKindGoldenBytes) {
    const Bytes expected = {'S', 0, 0, 0, 'a', 0, 0, 0, 'N', 0, 'o', 0, 0, 0};
    const Bytes bytes = BuildRegistryUpdateRequest(RegistryValueKind::String, u"a", u"No", 0xFFFFFFFF);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 14u);  // 8 + 2n + 2m
}

TEST(RegistryUpdateRequest, SizesFollowTheNameAndTextLengths) {
    struct Case {
        RegistryValueKind kind;
        std::u16string name, text;
        size_t size;
    };
    const Case cases[] = {
        {RegistryValueKind::Dword, u"", u"", 10},
        {RegistryValueKind::String, u"", u"", 8},
        {RegistryValueKind::String, u"PLAutoCheck", u"", 8 + 22},
        {RegistryValueKind::String, u"n\u00e9", u"\U0001F600", 8 + 4 + 4},  // a surrogate pair is two units
        {RegistryValueKind::Dword, u"big", u"", 10 + 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildRegistryUpdateRequest(c.kind, c.name, c.text, 0xDEADBEEF).size(), c.size);
    }
    const Bytes dword = BuildRegistryUpdateRequest(RegistryValueKind::Dword, u"big", u"", 0xDEADBEEF);
    EXPECT_EQ(Bytes(dword.end() - 4, dword.end()), Bytes({0xEF, 0xBE, 0xAD, 0xDE}));
}

}  // namespace
}  // namespace pl
