#include "common/statistics/core/StatFileRules.h"
#include "common/statistics/core/StatisticRecord.h"
#include "common/statistics/core/StatisticsBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pl {
namespace {

CivilTime Time(int year, int month, int day, int hour, int minute, int second) {
    CivilTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

TEST(StatisticRecordText, EventFollowedByUtcTimeInBrackets) {
    struct Case {
        std::u16string event;
        CivilTime time;
        std::u16string expected;
    } cases[] = {
        {u"texit", Time(2026, 12, 20, 6, 17, 58), u"texit<20/12/2026 06:17:58>"},
        {u"Dictionary:", Time(2027, 1, 2, 3, 4, 5), u"Dictionary:<02/01/2027 03:04:05>"},
        {u"", Time(2024, 2, 29, 23, 59, 59), u"<29/02/2024 23:59:59>"},
        {u"Key:<F1>", Time(1601, 1, 1, 0, 0, 0), u"Key:<F1><01/01/1601 00:00:00>"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildStatisticRecordText(c.event, c.time), c.expected);
}

TEST(StatisticRecordText, TimeThatCannotBeFormattedLeavesBracketsEmpty) {
    const CivilTime bad[] = {
        Time(2025, 2, 29, 0, 0, 0),  Time(2026, 13, 1, 0, 0, 0), Time(2026, 4, 31, 0, 0, 0),
        Time(2026, 1, 1, 24, 0, 0),  Time(2026, 1, 1, 0, 60, 0), Time(2026, 1, 1, 0, 0, 60),
        Time(1600, 12, 31, 0, 0, 0), Time(10000, 1, 1, 0, 0, 0), Time(2026, 0, 1, 0, 0, 0),
    };
    for (const CivilTime& t : bad) EXPECT_EQ(BuildStatisticRecordText(u"Undo", t), u"Undo<>");
    EXPECT_EQ(BuildStatisticRecordText(u"Undo", std::nullopt), u"Undo<>");
}

TEST(StatisticPacket, RecordEndsAtFirstZeroByteWithinThePacket) {
    struct Case {
        std::string bytes;
        size_t size;
        std::string expected;
    } cases[] = {
        {std::string("abc\0", 4), 4, "abc"},
        {std::string("ab\0cd\0", 6), 6, "ab"},
        {"abcdef", 3, "abc"},  // no terminator inside cbData: the record stops at cbData
        {std::string("\0xyz", 4), 4, ""},
    };
    for (const Case& c : cases) {
        std::string record = "stale";
        EXPECT_EQ(ExtractStatisticRecord(c.bytes.data(), c.size, record), StatisticPacketStatus::Accepted);
        EXPECT_EQ(record, c.expected);
    }
    std::string record = "stale";
    EXPECT_EQ(ExtractStatisticRecord(nullptr, 10, record), StatisticPacketStatus::Accepted);
    EXPECT_EQ(record, "");
}

TEST(StatisticPacket, OversizedRecordIsRefused) {
    std::string record;
    std::string longest(kMaxStatisticRecordBytes, 'x');
    longest.push_back('\0');
    EXPECT_EQ(ExtractStatisticRecord(longest.data(), longest.size(), record), StatisticPacketStatus::Accepted);
    EXPECT_EQ(record.size(), kMaxStatisticRecordBytes);

    const std::string tooLong(kMaxStatisticRecordBytes + 1, 'x');  // no terminator needed to refuse it
    EXPECT_EQ(ExtractStatisticRecord(tooLong.data(), tooLong.size(), record), StatisticPacketStatus::TooLong);
    EXPECT_TRUE(record.empty());

    // A large packet whose record ends early is an ordinary record.
    std::string padded = "Undo<01/01/2026 00:00:00>";
    padded.push_back('\0');
    padded.append(100000, 'p');
    EXPECT_EQ(ExtractStatisticRecord(padded.data(), padded.size(), record), StatisticPacketStatus::Accepted);
    EXPECT_EQ(record, "Undo<01/01/2026 00:00:00>");
}

TEST(StatisticsBuffer, NineArrivalsWaitAndFromTheTenthOnEachAsksForAWrite) {
    StatisticsBuffer buffer;
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(buffer.Add("r" + std::to_string(i))) << i;
    EXPECT_TRUE(buffer.Add("r10"));
    EXPECT_EQ(buffer.Size(), 10u);
    buffer.Clear();  // written
    EXPECT_TRUE(buffer.Add("r11"));
    EXPECT_EQ(buffer.Records(), std::vector<std::string>{"r11"});
}

TEST(StatisticsBuffer, HoldsFiftyAndDropsLaterArrivals) {
    StatisticsBuffer buffer;
    for (int i = 1; i <= 60; ++i) buffer.Add("r" + std::to_string(i));
    ASSERT_EQ(buffer.Size(), StatisticsBuffer::kCapacity);
    EXPECT_EQ(buffer.Records().front(), "r1");
    EXPECT_EQ(buffer.Records().back(), "r50");  // later arrivals were dropped, not the oldest
}

TEST(StatFileRules, AppendsOnlyBelowTheSizeLimit) {
    EXPECT_TRUE(MayAppendToStatFile(true, 0));
    EXPECT_TRUE(MayAppendToStatFile(true, 99999));
    EXPECT_FALSE(MayAppendToStatFile(true, 100000));
    EXPECT_FALSE(MayAppendToStatFile(true, 150000));
    EXPECT_TRUE(MayAppendToStatFile(false, 0));
    EXPECT_EQ(JoinStatLines({"a<>", "", "b<>"}), "a<>\n\nb<>\n");
    EXPECT_EQ(JoinStatLines({}), "");
}

TEST(StatFileRules, UploadNeverSplitsARecordWhenTheFileHoldsMore) {
    struct Case {
        std::string bytes;
        bool fileHasMore;
        size_t expected;
    } cases[] = {
        {"a\nbb\ncc", false, 7},  // the whole file was read: all of it goes, even an unended last line
        {"a\nbb\ncc", true, 5},   // more follows: stop after the last whole line
        {"a\nbb\n", true, 5},
        {"abcdef", true, 6},      // one line longer than a read: sent in pieces rather than never
        {"", true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatUploadLength(c.bytes.data(), c.bytes.size(), c.fileHasMore), c.expected) << c.bytes;
    }
}

TEST(StatFileRules, BodyCarriesLineFeedsAsPercentAndNothingElseEncoded) {
    EXPECT_EQ(BuildStatUploadBodyText(u"texit<20/12/2026 06:17:58>\nKey:a b&c=d+e%<>\n"),
              u"txtrack=texit<20/12/2026 06:17:58>%Key:a b&c=d+e%<>%");
    EXPECT_EQ(BuildStatUploadBodyText(u""), u"txtrack=");
}

TEST(StatFileRules, FormUrlEncodingOfQueryValues) {
    struct Case {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"AZaz09-._*", u"AZaz09-._*"},
        {u"a b", u"a+b"},
        {u"x&dist=9#?%+/", u"x%26dist%3D9%23%3F%25%2B%2F"},
        {u"\u00E9", u"%C3%A9"},
        {u"\U0001F600", u"%F0%9F%98%80"},
        {std::u16string(1, char16_t(0xD800)) + u"z", u"%EF%BF%BDz"},  // lone surrogate
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormUrlEncode(c.text), c.expected);
}

TEST(StatFileRules, UploadAddressEncodesEveryQueryValue) {
    EXPECT_EQ(BuildStatUploadUrl(u"http://127.0.0.1:8080", u"{1A-2B}", 7, u"1.00.6033.0"),
              u"http://127.0.0.1:8080/stats.php?id=%7B1A-2B%7D&dist=7&version=1.00.6033.0");
    EXPECT_EQ(BuildStatUploadUrl(u"http://host/", u"a&version=9", 0, u"1 beta"),
              u"http://host/stats.php?id=a%26version%3D9&dist=0&version=1+beta");
    EXPECT_EQ(BuildStatUploadUrl(u"http://host", u"", 0xFFFFFFFFu, u""), u"http://host/stats.php?id=&dist=-1&version=");
}

}  // namespace
}  // namespace pl
