#include "common/core/LogRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

CivilTime MarchFifth2011() {
    CivilTime t;
    t.year = 2011;
    t.month = 3;
    t.day = 5;
    t.hour = 14;
    t.minute = 7;
    t.second = 9;
    return t;
}

// The packet bytes a sender puts on the wire: the record's units, little-endian, and the NUL unit.
std::vector<uint8_t> PacketBytes(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

TEST(LogRecord, GoldenRecordHasThirtyThreeCharactersAndSixtyEightBytes) {
    const std::u16string record = BuildLogRecord(3, 8, 4242, 17, MarchFifth2011(), u"x");
    EXPECT_EQ(record, u"3,8,4242,17,05/03/2011 14:07:09,x");
    EXPECT_EQ(record.size(), 33u);
    EXPECT_EQ(LogRecordByteCount(record), 68u);
}

TEST(LogRecord, TimeFieldsArePaddedAndHoldNoComma) {
    CivilTime t;
    t.year = 987;
    t.month = 12;
    t.day = 31;
    t.hour = 0;
    t.minute = 0;
    t.second = 0;
    EXPECT_EQ(FormatRecordTime(t), u"31/12/0987 00:00:00");
    EXPECT_EQ(FormatRecordTime(MarchFifth2011()).find(u','), std::u16string::npos);
}

TEST(LogRecord, NegativeSeverityAndLargeIdsAreWrittenInDecimal) {
    const std::u16string record = BuildLogRecord(-1, 11, 4294967295u, 0, MarchFifth2011(), u"");
    EXPECT_EQ(record, u"-1,11,4294967295,0,05/03/2011 14:07:09,");
}

TEST(LogRecordParse, ReadsTheFieldsBackAndKeepsCommasOfTheMessage) {
    const std::u16string message = u"[Editor] a, b,, c,";
    const auto bytes = PacketBytes(BuildLogRecord(2, 9, 4242, 17, MarchFifth2011(), message));
    LogRecordFields f;
    ASSERT_TRUE(ParseLogRecord(bytes.data(), bytes.size(), f));
    EXPECT_EQ(f.severity, 2);
    EXPECT_EQ(f.category, 9);
    EXPECT_EQ(f.processId, 4242u);
    EXPECT_EQ(f.threadId, 17u);
    EXPECT_EQ(f.timeText, u"05/03/2011 14:07:09");
    EXPECT_EQ(f.time.year, 2011);
    EXPECT_EQ(f.time.month, 3);
    EXPECT_EQ(f.time.day, 5);
    EXPECT_EQ(f.time.hour, 14);
    EXPECT_EQ(f.time.minute, 7);
    EXPECT_EQ(f.time.second, 9);
    EXPECT_EQ(f.message, message);
}

TEST(LogRecordParse, TextEndsAtTheFirstNulInsideTheBytes) {
    auto bytes = PacketBytes(u"1,2,3,4,05/03/2011 14:07:09,ab");
    bytes.push_back('z');  // bytes after the terminator are not part of the record
    bytes.push_back(0);
    LogRecordFields f;
    ASSERT_TRUE(ParseLogRecord(bytes.data(), bytes.size(), f));
    EXPECT_EQ(f.message, u"ab");
}

TEST(LogRecordParse, MalformedRecordsFailAndLeaveTheOutputAlone) {
    struct Case {
        const char* name;
        std::u16string text;
        bool terminate;
    };
    const Case cases[] = {
        {"no terminator", u"1,2,3,4,05/03/2011 14:07:09,x", false},
        {"four commas", u"1,2,3,4,05/03/2011 14:07:09", true},
        {"empty", u"", true},
        {"letter in severity", u"E,2,3,4,05/03/2011 14:07:09,x", true},
        {"empty category", u"1,,3,4,05/03/2011 14:07:09,x", true},
        {"negative process", u"1,2,-3,4,05/03/2011 14:07:09,x", true},
        {"thread past 32 bits", u"1,2,3,4294967296,05/03/2011 14:07:09,x", true},
        {"severity past 32 bits", u"2147483648,2,3,4,05/03/2011 14:07:09,x", true},
        {"very long number", u"1,2,3,99999999999999999999999999,05/03/2011 14:07:09,x", true},
        {"one-digit day", u"1,2,3,4,5/03/2011 14:07:09,x", true},
        {"month 13", u"1,2,3,4,05/13/2011 14:07:09,x", true},
        {"dashes", u"1,2,3,4,05-03-2011 14:07:09,x", true},
        {"hour 24", u"1,2,3,4,05/03/2011 24:07:09,x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = PacketBytes(c.text);
        if (!c.terminate) bytes.resize(bytes.size() - 2);
        LogRecordFields f;
        f.message = u"untouched";
        EXPECT_FALSE(ParseLogRecord(bytes.data(), bytes.size(), f));
        EXPECT_EQ(f.message, u"untouched");
    }
}

TEST(LogRecordParse, ShortOrOddBuffersAreReadWithinTheirBounds) {
    const auto bytes = PacketBytes(u"1,2,3,4,05/03/2011 14:07:09,x");
    LogRecordFields f;
    // Every shorter count cuts off the terminator: none may parse, and none may read past the count.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(ParseLogRecord(cut.data(), cut.size(), f)) << n;
    }
    EXPECT_FALSE(ParseLogRecord(nullptr, 64, f));
}

}  // namespace
}  // namespace pl
