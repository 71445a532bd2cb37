#include "logger/core/LogRecordParser.h"

#include <gtest/gtest.h>

#include <limits>

#include "RecordBytes.h"
#include "common/core/LogRecord.h"

namespace pl {
namespace {

struct SplitCase {
    const char* what;
    std::u16string record;
    LogRecordFields expected;
};

TEST(LogRecordParser, SplitsAtTheFirstFiveCommasOnly) {
    const SplitCase cases[] = {
        {"plain", u"3,6,1234,5678,05/03/2011 14:07:09,Failed: a, b",
         {u"3", u"6", u"1234", u"5678", u"05/03/2011 14:07:09", u"Failed: a, b"}},
        {"empty message", u"1,7,40,41,05/03/2011 14:07:09,", {u"1", u"7", u"40", u"41", u"05/03/2011 14:07:09", u""}},
        {"message of commas", u"0,0,1,2,t,,,,", {u"0", u"0", u"1", u"2", u"t", u",,,"}},
        {"all fields empty", u",,,,,", {u"", u"", u"", u"", u"", u""}},
        {"sender text in the id fields", u"x,<b>,12<i>,\"t\",now,m",
         {u"x", u"<b>", u"12<i>", u"\"t\"", u"now", u"m"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = RecordBytes(c.record);
        LogRecordFields f;
        ASSERT_TRUE(ParseLogRecord(bytes.data(), bytes.size(), f));
        EXPECT_EQ(f.severity, c.expected.severity);
        EXPECT_EQ(f.category, c.expected.category);
        EXPECT_EQ(f.processId, c.expected.processId);
        EXPECT_EQ(f.threadId, c.expected.threadId);
        EXPECT_EQ(f.time, c.expected.time);
        EXPECT_EQ(f.message, c.expected.message);
    }
}

TEST(LogRecordParser, ReadsWhatTheLoggingClientBuilds) {
    CivilTime t;
    t.year = 2011, t.month = 3, t.day = 5, t.hour = 14, t.minute = 7, t.second = 9;
    const std::u16string record = BuildLogRecord(3, 8, 4242, 17, t, u"x");
    const std::vector<uint8_t> bytes = RecordBytes(record);
    ASSERT_EQ(bytes.size(), 68u);  // 33 characters and the terminator
    LogRecordFields f;
    ASSERT_TRUE(ParseLogRecord(bytes.data(), bytes.size(), f));
    EXPECT_EQ(f.severity, u"3");
    EXPECT_EQ(f.category, u"8");
    EXPECT_EQ(f.processId, u"4242");
    EXPECT_EQ(f.threadId, u"17");
    EXPECT_EQ(f.time, u"05/03/2011 14:07:09");
    EXPECT_EQ(f.message, u"x");
}

TEST(LogRecordParser, TextEndsAtTheFirstZeroUnitInsideTheBound) {
    std::vector<uint8_t> bytes = RecordBytes(u"1,1,2,3,t,shown");
    const std::vector<uint8_t> tail = RecordBytes(u"hidden,tail");
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    bytes.push_back(0x41);  // an odd last byte is no unit
    LogRecordFields f;
    ASSERT_TRUE(ParseLogRecord(bytes.data(), bytes.size(), f));
    EXPECT_EQ(f.message, u"shown");
}

TEST(LogRecordParser, MalformedRecordsAreRefusedAndLeaveTheFieldsAlone) {
    const std::vector<uint8_t> full = RecordBytes(u"3,6,1234,5678,05/03/2011 14:07:09,message");
    const size_t kWhole = static_cast<size_t>(-1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t byteCount;
    };
    const Case cases[] = {
        {"empty record", RecordBytes(u""), kWhole},
        {"no bytes", full, 0},
        {"two commas", RecordBytes(u"3,6,only two commas"), kWhole},
        {"four commas", RecordBytes(u"3,6,1,2,time without message"), kWhole},
        // The bound ends before the terminator: the record was cut short and is not shown in part.
        {"terminator outside the bound", full, full.size() - 2},
        {"bound splits the terminator", full, full.size() - 1},
        {"bound inside the text", full, 20},
        {"no terminator at all", RecordBytes(u"3,6,1,2,t,m", false), kWhole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t count = c.byteCount == kWhole ? c.bytes.size() : c.byteCount;
        // An exact-size copy, so that a read past the bound is caught by the address sanitizer.
        std::vector<uint8_t> bounded(c.bytes.begin(), c.bytes.begin() + count);
        LogRecordFields f;
        f.message = u"untouched";
        EXPECT_FALSE(ParseLogRecord(bounded.empty() ? nullptr : bounded.data(), count, f));
        EXPECT_FALSE(ParseLogRecord(c.bytes.data(), count, f));
        EXPECT_EQ(f.message, u"untouched");
    }
    LogRecordFields f;
    EXPECT_FALSE(ParseLogRecord(nullptr, 68, f));
}

TEST(LogRecordParser, LeadingIntegerReadsLikeAtoi) {
    const struct {
        std::u16string text;
        int32_t value;
    } cases[] = {
        {u"3", 3},
        {u" \t12x", 12},
        {u"+4", 4},
        {u"-1", -1},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"7<x>", 7},
        {u"99999999999", std::numeric_limits<int32_t>::max()},
        {u"-99999999999", std::numeric_limits<int32_t>::min()},
        {u"4294967295", std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingInteger(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
}  // namespace pl
