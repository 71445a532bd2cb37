#include "common/core/LogRecord.h"

#include <gtest/gtest.h>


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

TEST(LogRecord, TimeIsReadBackOnlyInItsExactShape) {
    CivilTime t;
    ASSERT_TRUE(ParseRecordTime(u"05/03/2011 14:07:09", t));
    EXPECT_EQ(FormatRecordTime(t), u"05/03/2011 14:07:09");
    EXPECT_EQ(t.year, 2011);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 5);
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 7);
    EXPECT_EQ(t.second, 9);
    const char16_t* bad[] = {u"5/03/2011 14:07:09", u"05/13/2011 14:07:09", u"00/03/2011 14:07:09",
                             u"05-03-2011 14:07:09", u"05/03/2011 24:07:09", u"05/03/2011 14:60:09",
                             u"05/03/2011 14:07:09 ", u"05/03/2011T14:07:09", u""};
    for (const char16_t* text : bad) {
        CivilTime untouched;
        untouched.year = 1999;
        EXPECT_FALSE(ParseRecordTime(text, untouched));
        EXPECT_EQ(untouched.year, 1999);
    }
}

}  // namespace
}  // namespace pl
