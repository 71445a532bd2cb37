// The editor proxies' payloads: golden bytes of each kind (the same in every build), and readers that
// take cut, odd and unterminated payloads from a peer without reading past them.
#include "common/core/ProxyPackets.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

using Bytes = std::vector<uint8_t>;

// "Hi you" with its two words as a client sends them (id 0), and the same words as the server sends
// their ids back.
const Bytes kGoldenCheckText = {
    'H', 0, 'i', 0, ' ', 0, 'y', 0, 'o', 0, 'u', 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 'H', 0, 'i', 0, 0, 0,                // start 0, id 0, "Hi"
    3, 0, 0, 0, 0, 0, 0, 0, 'y', 0, 'o', 0, 'u', 0, 0, 0,        // start 3, id 0, "you"
};
const Bytes kGoldenAssignedWords = {
    0, 0, 0, 0, 1, 0, 0, 0, 'H', 0, 'i', 0, 0, 0,
    3, 0, 0, 0, 2, 0, 0, 0, 'y', 0, 'o', 0, 'u', 0, 0, 0,
};
// A word, an empty translation and a parent window of a 32-bit sender that has its top bit set:
// sign-extended, as Windows widens such a handle.
const Bytes kGoldenOpenDictionary = {
    'w', 0, 0, 0, 0, 0, 0x10, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
};

const std::vector<ProxyWordEntry> kClientWords = {{0, 0, u"Hi"}, {3, 0, u"you"}};
const std::vector<ProxyWordEntry> kAssignedWords = {{0, 1, u"Hi"}, {3, 2, u"you"}};

TEST(ProxyPackets, GoldenBytesOfEachKind) {
    EXPECT_EQ(kGoldenCheckText, BuildCheckTextPacket(u"Hi you", kClientWords).Bytes());
    EXPECT_EQ(kGoldenAssignedWords, BuildAssignedWordsPacket(kAssignedWords).Bytes());
    OpenDictionaryRequest request;
    request.word = u"w";
    request.parentWindow = static_cast<int32_t>(0x80000010u);
    EXPECT_EQ(kGoldenOpenDictionary, BuildOpenDictionaryPacket(request).Bytes());
    // A check of a text without words is its string alone; a word with an empty text takes 10 bytes.
    EXPECT_EQ(14u, BuildCheckTextPacket(u"Hi you", {}).Size());
    EXPECT_EQ(10u, BuildAssignedWordsPacket({{5, 1, u""}}).Size());
}

TEST(ProxyPackets, ReadersReadTheGoldenBytes) {
    std::u16string text;
    std::vector<ProxyWordEntry> words;
    ASSERT_TRUE(ReadCheckTextPacket(kGoldenCheckText.data(), kGoldenCheckText.size(), text, words));
    EXPECT_EQ(u"Hi you", text);
    EXPECT_EQ(kClientWords, words);

    ASSERT_TRUE(ReadAssignedWordsPacket(kGoldenAssignedWords.data(), kGoldenAssignedWords.size(), words));
    EXPECT_EQ(kAssignedWords, words);

    OpenDictionaryRequest request;
    ASSERT_TRUE(ReadOpenDictionaryPacket(kGoldenOpenDictionary.data(), kGoldenOpenDictionary.size(), request));
    EXPECT_EQ(u"w", request.word);
    EXPECT_EQ(u"", request.translation);
    EXPECT_EQ(static_cast<int64_t>(static_cast<int32_t>(0x80000010u)), request.parentWindow);
    EXPECT_EQ(0x80000010u, static_cast<uint32_t>(request.parentWindow));
}

TEST(ProxyPackets, CheckTextIsTakenOnlyAsFarAsCompleteEntriesLie) {
    struct Case {
        const char* name;
        size_t size;       // of the golden check packet
        bool accepted;
        size_t entries;
    } cases[] = {
        {"whole", kGoldenCheckText.size(), true, 2},
        {"the last entry's terminator cut", kGoldenCheckText.size() - 2, true, 1},
        {"the last entry's numbers only", 14 + 14 + 8, true, 1},
        {"a cut number after the first entry", 14 + 14 + 2, true, 1},
        {"the text alone", 14, true, 0},
        {"the text without its terminator", 12, false, 0},
        {"odd", kGoldenCheckText.size() - 1, false, 0},
        {"empty", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text = u"before";
        std::vector<ProxyWordEntry> words = {{9, 9, u"before"}};
        EXPECT_EQ(c.accepted, ReadCheckTextPacket(kGoldenCheckText.data(), c.size, text, words));
        if (c.accepted) {
            EXPECT_EQ(u"Hi you", text);
            EXPECT_EQ(c.entries, words.size());
        } else {
            // A refused packet leaves the caller's values as they were.
            EXPECT_EQ(u"before", text);
            EXPECT_EQ(1u, words.size());
        }
    }
}

TEST(ProxyPackets, AssignedWordsNeedOneCompleteEntry) {
    std::vector<ProxyWordEntry> words;
    EXPECT_FALSE(ReadAssignedWordsPacket(kGoldenAssignedWords.data(), 0, words));
    EXPECT_FALSE(ReadAssignedWordsPacket(kGoldenAssignedWords.data(), 13, words));
    EXPECT_FALSE(ReadAssignedWordsPacket(kGoldenAssignedWords.data(), 12, words));
    ASSERT_TRUE(ReadAssignedWordsPacket(kGoldenAssignedWords.data(), 14 + 10, words));
    EXPECT_EQ(std::vector<ProxyWordEntry>({kAssignedWords[0]}), words);
    // Negative positions and ids travel as they are (the receiver judges them).
    const PacketWriter negative = BuildAssignedWordsPacket({{-1, -2, u"x"}});
    ASSERT_TRUE(ReadAssignedWordsPacket(negative.Bytes().data(), negative.Size(), words));
    EXPECT_EQ(-1, words[0].startPosition);
    EXPECT_EQ(-2, words[0].wordId);
}

TEST(ProxyPackets, OpenDictionaryAndStringPacketsNeedEveryFieldInside) {
    OpenDictionaryRequest request;
    for (size_t size = 0; size < kGoldenOpenDictionary.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ReadOpenDictionaryPacket(kGoldenOpenDictionary.data(), size, request));
    }
    const Bytes text = {'a', 0, 'b', 0, 0, 0, 'z', 0};
    std::u16string read;
    ASSERT_TRUE(ReadStringPacket(text.data(), 6, read));
    EXPECT_EQ(u"ab", read);
    ASSERT_TRUE(ReadStringPacket(text.data(), 8, read));  // what follows the 0 unit is not looked at
    EXPECT_EQ(u"ab", read);
    read = u"kept";
    EXPECT_FALSE(ReadStringPacket(text.data(), 4, read));  // no terminator inside
    EXPECT_FALSE(ReadStringPacket(text.data(), 5, read));  // odd
    EXPECT_FALSE(ReadStringPacket(nullptr, 0, read));
    EXPECT_EQ(u"kept", read);
}

}  // namespace
}  // namespace pl
