#include "logger/core/LogRowModel.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

LogRecordFields Fields(const std::u16string& severity, const std::u16string& category,
                       const std::u16string& message = u"m") {
    LogRecordFields f;
    f.severity = severity;
    f.category = category;
    f.processId = u"1234";
    f.threadId = u"5678";
    f.time = u"05/03/2011 14:07:09";
    f.message = message;
    return f;
}

TEST(LogRowModel, ErrorRecordGivesTheWholeRowInTheErrorColour) {
    LogRowBuilder builder;
    const LogRow row = builder.Build(Fields(u"3", u"6", u"Failed: a, b"), u"PLEngine.exe");
    EXPECT_EQ(row.severityName, u"Error");
    EXPECT_EQ(row.categoryName, u"LOGIC");
    EXPECT_EQ(row.processText, u"PLEngine.exe (1234)");
    EXPECT_EQ(row.threadId, u"5678");
    EXPECT_EQ(row.time, u"05/03/2011 14:07:09");
    EXPECT_EQ(row.message, u"Failed: a, b");
    EXPECT_EQ(row.colour, 0xFF0000u);
}

TEST(LogRowModel, SeverityNamesAndColours) {
    const struct {
        std::u16string field;
        std::u16string name;
        ColourNumber colour;
    } cases[] = {
        {u"0", u"Debug", 0x787878},
        {u"1", u"Info", 0x000000},
        {u"2", u"Warning", 0xFF5500},
        {u"3", u"Error", 0xFF0000},
        {u"abc", u"Debug", 0x787878},  // a text that is not a number counts as 0
        {u"3 trailing", u"Error", 0xFF0000},
    };
    for (const auto& c : cases) {
        LogRowBuilder builder;
        const LogRow row = builder.Build(Fields(c.field, u"1"), u"");
        EXPECT_EQ(row.severityName, c.name);
        EXPECT_EQ(row.colour, c.colour);
    }
}

TEST(LogRowModel, UnknownSeverityShowsItsTextInThePreviousRecordsColour) {
    LogRowBuilder builder;
    EXPECT_EQ(builder.Build(Fields(u"-1", u"1"), u"").colour, 0x000000u);  // nothing before it yet
    builder.Build(Fields(u"2", u"1"), u"");
    const LogRow unknown = builder.Build(Fields(u"7<x>", u"1"), u"");
    EXPECT_EQ(unknown.severityName, u"7<x>");
    EXPECT_EQ(unknown.colour, 0xFF5500u);
    EXPECT_EQ(builder.Build(Fields(u"42", u"1"), u"").colour, 0xFF5500u);
    EXPECT_EQ(builder.Build(Fields(u"0", u"1"), u"").colour, 0x787878u);
}

TEST(LogRowModel, CategoryNames) {
    const char16_t* const names[] = {u"UNKNOWN",       u"TRAY",       u"TRAY NOTIFIER", u"HOOK",
                                     u"HOOK NOTIFIER", u"STATISTICS", u"LOGIC",         u"GUI"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CategoryName(i), names[i]);
    for (int other : {8, 9, 10, 11, -1, 1000}) EXPECT_EQ(CategoryName(other), u"NOT RECOGNIZED") << other;
    LogRowBuilder builder;
    EXPECT_EQ(builder.Build(Fields(u"1", u"9"), u"").categoryName, u"NOT RECOGNIZED");
    EXPECT_EQ(builder.Build(Fields(u"1", u"x"), u"").categoryName, u"UNKNOWN");
}

TEST(LogRowModel, ProcessTextKeepsTheIdFieldAsReceived) {
    LogRowBuilder builder;
    LogRecordFields f = Fields(u"1", u"1");
    f.processId = u"0042";
    EXPECT_EQ(RecordProcessId(f), 42u);
    EXPECT_EQ(builder.Build(f, u"PLTray64.exe").processText, u"PLTray64.exe (0042)");
    f.processId = u"12<i>";
    EXPECT_EQ(RecordProcessId(f), 12u);
    EXPECT_EQ(builder.Build(f, u"").processText, u" (12<i>)");
}

TEST(LogRowModel, ScaleColorTruncatesEachChannel) {
    EXPECT_EQ(ScaleColor(0xFFFFFF, 95), 0xF2F2F2u);  // 255 * 95 / 100 = 242.25
    EXPECT_EQ(ScaleColor(0x0A1464, 95), 0x09135Fu);  // 10 -> 9, 20 -> 19, 100 -> 95
    EXPECT_EQ(ScaleColor(0x123456, 100), 0x123456u);
    EXPECT_EQ(ScaleColor(0x123456, 0), 0u);
}

}  // namespace
}  // namespace pl
