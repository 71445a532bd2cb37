#include "engine/core/SentenceAnswer.h"

#include <gtest/gtest.h>

namespace pl {
namespace {


TEST(SentenceAnswer, TransferFailureEmptyAndStatusAnswers) {
    struct Case {
        int transfer;
        const char16_t* answer;
        char16_t letter;
        ReplyDiagnostic diagnostic;
    };
    const Case cases[] = {
        {5, u"1\n0\n", u'n', ReplyDiagnostic::None},
        {7, u"", u'n', ReplyDiagnostic::None},
        {0, u"", u'f', ReplyDiagnostic::EmptyAnswer},
        {0, u"zebra", u'f', ReplyDiagnostic::InvalidAnswer},
        {0, u" 1\n", u'f', ReplyDiagnostic::InvalidAnswer},
        {0, u"-x\n", u'f', ReplyDiagnostic::InvalidAnswer},
        {0, u"e", u'e', ReplyDiagnostic::None},
        {0, u"d\n", u'd', ReplyDiagnostic::None},
        {0, u"t", u't', ReplyDiagnostic::None},  // a bare success letter carries no entries
    };
    for (const Case& c : cases) {
        const SentenceReply reply = ParseQuerySentenceReply(c.transfer, c.answer, 998);
        EXPECT_FALSE(reply.success) << c.transfer;
        EXPECT_EQ(reply.letter, c.letter);
        EXPECT_EQ(reply.diagnostic, c.diagnostic);
        EXPECT_TRUE(reply.parsed.entries.empty());
    }
}

TEST(SentenceAnswer, CountsThatGiveNoEntriesAreStillASuccess) {
    for (const char16_t* answer : {u"0\n", u"0", u"-1\n0\n0\n0\n0\n6\n0\n0\n0\nx\n", u"3x\n"}) {
        const SentenceReply reply = ParseQuerySentenceReply(0, answer, 998);
        EXPECT_TRUE(reply.success);
        EXPECT_EQ(reply.letter, u't');
        EXPECT_TRUE(reply.parsed.entries.empty());
    }
}

TEST(SentenceAnswer, EntryFieldsIn8And32Bits) {
    const SentenceReply reply = ParseQuerySentenceReply(
        0, u"1\n4\n-2\n3\n5\n300\n-1\n1\n77\nHello world\n", 998);
    ASSERT_TRUE(reply.success);
    ASSERT_EQ(reply.parsed.entries.size(), 1u);
    const SentenceResultEntry& e = reply.parsed.entries[0];
    EXPECT_EQ(e.tokenIndex, 4);
    EXPECT_EQ(e.secondNumber, -2);
    EXPECT_EQ(e.tokenCount, 3);
    EXPECT_EQ(e.languageType, 5);
    EXPECT_EQ(e.entryType, 44);        // low 8 bits of 300
    EXPECT_EQ(e.suggestionCode, 255);  // low 8 bits of -1
    EXPECT_EQ(e.mark, 1);
    EXPECT_EQ(e.lastNumber, 77);
    EXPECT_EQ(e.text, u"Hello world");
    EXPECT_EQ(e.profileByte, 998 & 0xFF);
}

TEST(SentenceAnswer, OverlongNumbersSaturateInsteadOfWrapping) {
    const SentenceReply reply = ParseQuerySentenceReply(
        0, u"1\n99999999999\n-99999999999\n4294967298\n0\n4294967302\n0\n0\n0\nx\n", 0);
    ASSERT_EQ(reply.parsed.entries.size(), 1u);
    const SentenceResultEntry& e = reply.parsed.entries[0];
    EXPECT_EQ(e.tokenIndex, INT32_MAX);
    EXPECT_EQ(e.secondNumber, INT32_MIN);
    EXPECT_EQ(e.tokenCount, INT32_MAX);  // not 2, as a 32-bit wrap would give
    EXPECT_EQ(e.entryType, 0xFF);        // not 6 (spelling)
}

TEST(SentenceAnswer, CountOnlyBoundsTheLoop) {
    const std::u16string entry = u"0\n0\n1\n0\n6\n0\n0\n0\nword\n";
    // A count of 5 followed by two entries gives two; a huge count allocates nothing up front.
    EXPECT_EQ(ParseQuerySentenceReply(0, u"5\n" + entry + entry, 0).parsed.entries.size(), 2u);
    EXPECT_EQ(ParseQuerySentenceReply(0, u"2147483647\n" + entry, 0).parsed.entries.size(), 1u);
    EXPECT_EQ(ParseQuerySentenceReply(0, u"99999999999\n" + entry, 0).parsed.entries.size(), 1u);
    // The count line keeps 19 units: a longer one ends the reading before the first entry.
    const SentenceReply cut = ParseQuerySentenceReply(0, u"00000000000000000002\n" + entry, 0);
    EXPECT_TRUE(cut.success);
    EXPECT_TRUE(cut.parsed.entries.empty());
    EXPECT_TRUE(cut.parsed.lineCut);
}

TEST(SentenceAnswer, EntryCutShortReadsZerosAndEmptyText) {
    const SentenceReply reply = ParseQuerySentenceReply(0, u"3\n4\n1\n2", 0);
    ASSERT_EQ(reply.parsed.entries.size(), 1u);
    const SentenceResultEntry& e = reply.parsed.entries[0];
    EXPECT_EQ(e.tokenIndex, 4);
    EXPECT_EQ(e.secondNumber, 1);
    EXPECT_EQ(e.tokenCount, 2);
    EXPECT_EQ(e.entryType, 0);
    EXPECT_TRUE(e.text.empty());
}

TEST(SentenceAnswer, LongLineIsCutAndEndsTheReadingAfterItsEntry) {
    const std::u16string entry = u"0\n0\n1\n0\n6\n0\n0\n0\nword\n";
    const std::u16string fits(kEntryLineBuffer - 1, u'a');
    const SentenceReply ok = ParseQuerySentenceReply(0, u"2\n0\n0\n1\n0\n6\n0\n0\n0\n" + fits + u"\n" + entry, 0);
    ASSERT_EQ(ok.parsed.entries.size(), 2u);
    EXPECT_EQ(ok.parsed.entries[0].text, fits);
    EXPECT_FALSE(ok.parsed.lineCut);

    const SentenceReply cut =
        ParseQuerySentenceReply(0, u"2\n0\n0\n1\n0\n6\n0\n0\n0\n" + fits + u"bc\n" + entry, 0);
    ASSERT_EQ(cut.parsed.entries.size(), 1u);
    EXPECT_EQ(cut.parsed.entries[0].text, fits);
    EXPECT_TRUE(cut.parsed.lineCut);

    // A cut number line: the rest of the entry reads as zeros and empty text.
    const SentenceReply cutNumber =
        ParseQuerySentenceReply(0, u"2\n7\n" + std::u16string(kEntryLineBuffer, u'1') + u"\n1\n0\n6\n0\n0\n0\nx\n" + entry, 0);
    ASSERT_EQ(cutNumber.parsed.entries.size(), 1u);
    EXPECT_EQ(cutNumber.parsed.entries[0].tokenIndex, 7);
    EXPECT_EQ(cutNumber.parsed.entries[0].secondNumber, INT32_MAX);
    EXPECT_EQ(cutNumber.parsed.entries[0].entryType, 0);
    EXPECT_TRUE(cutNumber.parsed.entries[0].text.empty());
}

}  // namespace
}  // namespace pl
