#include "engine/core/answers/ServerAnswerWriter.h"

#include <gtest/gtest.h>

#include "engine/core/CheckSession.h"

namespace pl {
namespace {

// What the client reads from the bytes a server sends.
std::u16string OverTheWire(const std::u16string& answer) {
    const std::string bytes = EncodeAnswer(answer, FixedAnsiCodePage());
    return DecodeAnsiAnswer(bytes.data(), bytes.size(), FixedAnsiCodePage());
}

std::vector<SentenceResultEntry> EntriesOfEveryType() {
    std::vector<SentenceResultEntry> entries;
    for (uint8_t type = 3; type <= 7; ++type) {
        entries.push_back(MakeSuggestionEntry(type, type - 3, u"s\u00E9ggestion " + std::u16string(1, u'0' + type),
                                              static_cast<uint8_t>(type * 30), type == 3 ? 1 : 0, type));
    }
    entries.push_back(MakePhraseEntry(5, 2));
    entries.push_back(MakeTextIdEntry(u"text-42"));
    entries.push_back(MakeFeedbackEntry(320, 240, 1, u"src=\"http://127.0.0.1:8080/fb?x=1\""));
    SentenceResultEntry odd = MakeSuggestionEntry(0, 1, u"");
    odd.secondNumber = INT32_MIN;
    odd.lastNumber = INT32_MAX;
    odd.languageType = -17;
    entries.push_back(odd);
    entries.push_back(MakeSuggestionEntry(255, 2, u"\u20AC\r"));  // unknown type, a trailing CR kept
    return entries;
}

TEST(ServerAnswerWriter, QuerySentenceAnswerReadsBackEntryForEntry) {
    std::vector<SentenceResultEntry> entries = EntriesOfEveryType();
    const SentenceReply reply = ParseQuerySentenceReply(0, OverTheWire(WriteQuerySentenceAnswer(entries)), 998);
    ASSERT_TRUE(reply.success);
    for (SentenceResultEntry& e : entries) e.profileByte = 998 & 0xFF;
    EXPECT_EQ(reply.parsed.entries, entries);
    EXPECT_EQ(reply.parsed.announcedCount, static_cast<int32_t>(entries.size()));
    EXPECT_FALSE(reply.parsed.lineCut);
}

TEST(ServerAnswerWriter, GeneratedAnswerDrivesAWholeCheck) {
    CheckSession session;
    std::u16string sendText;
    ASSERT_TRUE(session.PrepareCheckRequest(u"Ths is a  good\r\nday", true, sendText));
    EXPECT_EQ(sendText, u"Ths is a good \\n day");
    const std::vector<SentenceResultEntry> entries = {
        MakeSuggestionEntry(kEntrySpelling, 0, u"This"), MakeSuggestionEntry(kEntryThesaurus, 2, u"a fine", 0, 0, 0, 2),
        MakeSuggestionEntry(kEntryGrammar, 4, u"Day"), MakeTextIdEntry(u"id-7"),
        MakeFeedbackEntry(200, 100, 0, u"<i>hi</i>")};
    const SentenceReply reply = ParseQuerySentenceReply(0, OverTheWire(WriteQuerySentenceAnswer(entries)), 5);
    ASSERT_TRUE(reply.success);
    session.SetAnswerEntries(reply.parsed.entries);
    session.ApplyAnswer();
    std::vector<PhraseRecord> phrases;
    session.BuildPhraseList(phrases);
    const std::vector<PhraseRecord> expected = {{u"Ths", 1024, kColourSpelling, 0},
                                                {u"is", 1025, kColourNone, 4},
                                                {u"a  good", 1026, kColourEnrich, 7},
                                                {u"day", 1027, kColourGrammar, 16}};
    EXPECT_EQ(phrases, expected);
    EXPECT_EQ(session.GetTextId(), u"id-7");
}

TEST(ServerAnswerWriter, EveryServerStatusLetterReadsBack) {
    for (char16_t letter : kServerStatusLetters) {
        const std::u16string answer = OverTheWire(WriteStatusAnswer(letter, u" detail"));
        const SentenceReply sentence = ParseQuerySentenceReply(0, answer, 0);
        EXPECT_EQ(sentence.letter, letter);
        EXPECT_EQ(sentence.diagnostic, ReplyDiagnostic::None);
        EXPECT_FALSE(sentence.success);
        const ProfilesReply profiles = ParseQueryProfilesReply(0, answer, false);
        EXPECT_EQ(profiles.letter, letter);
        EXPECT_EQ(profiles.success, IsSuccessLetter(letter));
    }
}

TEST(ServerAnswerWriter, ProfileListReadsBack) {
    const ProfileVector profiles = {{998, u"General"}, {3, u"Business \u00E9"}, {-4, u"Comprehensive"}};
    const ProfilesReply reply = ParseQueryProfilesReply(0, OverTheWire(WriteProfileListAnswer(u'l', profiles)), true);
    ASSERT_TRUE(reply.success);
    EXPECT_EQ(reply.list.profiles, (ProfileVector{{998, u"General"}, {3, u"Business \u00E9"}, {-4, u"General"}}));
    const ProfilesReply empty = ParseQueryProfilesReply(0, WriteProfileListAnswer(u'e', {}), true);
    EXPECT_TRUE(empty.success);
    EXPECT_TRUE(empty.list.profiles.empty());
}

TEST(ServerAnswerWriter, RequestsReadBackInBothEncodings) {
    const std::u16string text = u"Caf\u00E9 \\n ok";
    for (bool utf8 : {false, true}) {
        const std::string bytes = EncodeRequestBody(RequestLetter::QuerySentence,
                                                    BuildQuerySentenceBody(u"user-1", 998, text), utf8,
                                                    FixedAnsiCodePage());
        const ServerRequest request = ReadServerRequest(bytes, FixedAnsiCodePage());
        EXPECT_TRUE(request.wellFormed) << utf8;
        EXPECT_EQ(request.utf8, utf8);
        EXPECT_EQ(request.digits, u"30");
        EXPECT_EQ(request.userId, u"user-1");
        EXPECT_EQ(request.letter, u'v');
        EXPECT_EQ(request.profileNumber, 998);
        EXPECT_EQ(request.text, text);
    }
    const ServerRequest analyze = ReadServerRequest(
        EncodeRequestBody(RequestLetter::Analyze, BuildAnalyzeBody(u"u", 5, u"a\r\nb \r"), false, FixedAnsiCodePage()),
        FixedAnsiCodePage());
    EXPECT_TRUE(analyze.wellFormed);
    EXPECT_EQ(analyze.text, u"a\r\nb \r");
    const ServerRequest profiles = ReadServerRequest("3\n0\nu\nl\n", FixedAnsiCodePage());
    EXPECT_TRUE(profiles.wellFormed);
    EXPECT_EQ(profiles.letter, u'l');

    for (const char* broken : {"3\n0\nu\nv\n5\n9\nshort\n", "3\n0\nu\nv\n5\n", "3\n0\nu\n", "3\n1\nu\nl\n",
                               "3\n0\nu\nv\n5\n2\nabc\n", "3\n0\nu\nq\n5\n1\na\n"}) {
        EXPECT_FALSE(ReadServerRequest(broken, FixedAnsiCodePage()).wellFormed) << broken;
    }
}

}  // namespace
}  // namespace pl
