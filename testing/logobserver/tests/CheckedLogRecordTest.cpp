#include "testing/logobserver/CheckedLogRecord.h"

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

TEST(CheckedLogRecord, ReadsTheFieldsBackAndKeepsCommasOfTheMessage) {
    const std::u16string message = u"[Editor] a, b,, c,";
    const auto bytes = PacketBytes(BuildLogRecord(2, 9, 4242, 17, MarchFifth2011(), message));
    CheckedLogRecord f;
    ASSERT_TRUE(ReadCheckedLogRecord(bytes.data(), bytes.size(), f));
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

TEST(CheckedLogRecord, TextEndsAtTheFirstNulInsideTheBytes) {
    auto bytes = PacketBytes(u"1,2,3,4,05/03/2011 14:07:09,ab");
    bytes.push_back('z');  // bytes after the terminator are not part of the record
    bytes.push_back(0);
    CheckedLogRecord f;
    ASSERT_TRUE(ReadCheckedLogRecord(bytes.data(), bytes.size(), f));
    EXPECT_EQ(f.message, u"ab");
}

TEST(CheckedLogRecord, MalformedRecordsFailAndLeaveTheOutputAlone) {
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
        {"time of another shape", u"1,2,3,4,5/3/2011 14:07:09,x", true},
        {"blank before a number", u"1, 2,3,4,05/03/2011 14:07:09,x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = PacketBytes(c.text);
        if (!c.terminate) bytes.resize(bytes.size() - 2);
        CheckedLogRecord f;
        f.message = u"untouched";
        EXPECT_FALSE(ReadCheckedLogRecord(bytes.data(), bytes.size(), f));
        EXPECT_EQ(f.message, u"untouched");
    }
}

TEST(CheckedLogRecord, ShortOrOddBuffersAreReadWithinTheirBounds) {
    const auto bytes = PacketBytes(u"1,2,3,4,05/03/2011 14:07:09,x");
    CheckedLogRecord f;
    // Every shorter count cuts off the terminator: none may parse, and none may read past the count.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(ReadCheckedLogRecord(cut.data(), cut.size(), f)) << n;
    }
    EXPECT_FALSE(ReadCheckedLogRecord(nullptr, 64, f));
}

}  // namespace
}  // namespace pl
