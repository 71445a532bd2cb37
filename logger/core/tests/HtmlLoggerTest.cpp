#include "logger/core/HtmlLogger.h"

#include <gtest/gtest.h>

#include "GoldenPages.h"
#include "MemoryLogFiles.h"
#include "RecordBytes.h"

namespace pl {
namespace {

class HtmlLog : public ::testing::Test {
protected:
    HtmlLog() : logger(files, encoder, lock) {}

    // The row the viewer makes of a record text from a process of that name.
    LogRow RowOf(const std::u16string& record, const std::u16string& processName) {
        const std::vector<uint8_t> bytes = RecordBytes(record);
        LogRecordFields fields;
        EXPECT_TRUE(ParseLogRecord(bytes.data(), bytes.size(), fields));
        return builder.Build(fields, processName);
    }

    MemoryLogFiles files;
    Latin1Encoder encoder;
    CNULLLock lock;
    CHtmlLogger logger;
    LogRowBuilder builder;
};

TEST_F(HtmlLog, FreshLogIsTheHeaderPage) {
    ASSERT_TRUE(OpenHtmlLog(logger, u"C:\\Temp\\"));
    EXPECT_EQ(files.Last().path, u"C:\\Temp\\PenlarkLog.htm");
    logger.Close();
    EXPECT_TRUE(files.Last().closed);
    EXPECT_EQ(files.Last().bytes, GoldenPage("header_only.htm"));
}

TEST_F(HtmlLog, RecordsBecomeAlternatingRowsWithEveryCellEscaped) {
    ASSERT_TRUE(OpenHtmlLog(logger, u"C:\\Temp"));
    const std::u16string records[] = {
        u"3,6,1234,5678,05/03/2011 14:07:09,Failed: <b>a</b> & \"b\", c",
        u"7<x>,9,12<i>,\"t\"&,05/03/2011 14:07:10,after an unknown severity",
        u"0,7,40,41,05/03/2011 14:07:11,caf\u00E9 \u2603 [Main] loaded",
        u"2,x,42,43,05/03/2011 14:07:12,",
    };
    const std::u16string names[] = {u"PLEngine.exe", u"", u"PLEnrichment.exe", u"PLTray64.exe"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(WriteLogRecord(logger, RowOf(records[i], names[i])));
    logger.Close();
    EXPECT_EQ(files.Last().bytes, GoldenPage("four_records.htm"));
}

TEST_F(HtmlLog, ReopeningEndsTheOldPageAndStartsAnEmptyOne) {
    ASSERT_TRUE(OpenHtmlLog(logger, u"C:\\Temp"));
    ASSERT_TRUE(WriteLogRecord(logger, RowOf(u"1,1,2,3,t,before", u"a.exe")));
    ASSERT_TRUE(OpenHtmlLog(logger, u"C:\\Temp"));
    ASSERT_EQ(files.files.size(), 2u);
    const MemoryLogFiles::File& old = *files.files[0];
    EXPECT_TRUE(old.closed);
    const std::string footer = "before</FONT> \n\n</TABLE>\n</BODY>\n</HTML>\n";
    ASSERT_GE(old.bytes.size(), footer.size());
    EXPECT_EQ(old.bytes.substr(old.bytes.size() - footer.size()), footer);
    logger.Close();
    EXPECT_EQ(files.Last().bytes, GoldenPage("header_only.htm"));
}

TEST(HtmlCellText, EscapesMarkupCharactersAmpersandFirst) {
    const struct {
        std::u16string text, escaped;
    } cases[] = {
        {u"<b>", u"&lt;b&gt;"},
        {u"a & b", u"a &amp; b"},
        {u"say \"hi\"", u"say &quot;hi&quot;"},
        {u"&lt;", u"&amp;lt;"},  // an entity in the sender's text shows as typed
        {u"it's 100%", u"it's 100%"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlCellText(c.text), c.escaped);
}

TEST(HtmlCellText, CutAtFourHundredUnitsNeverBreaksAnEntityOrACharacter) {
    const std::u16string a398(398, u'a'), a399(399, u'a');
    const struct {
        const char* what;
        std::u16string text, cut;
    } cases[] = {
        {"long text", std::u16string(1000, u'x'), std::u16string(400, u'x')},
        {"exactly the limit", std::u16string(400, u'x'), std::u16string(400, u'x')},
        {"entity fits exactly", std::u16string(395, u'a') + u"&tail", std::u16string(395, u'a') + u"&amp;"},
        {"ampersand across the cut", a398 + u"&", a398},
        {"quote across the cut", a398 + u"\"z", a398},
        {"less-than across the cut", a399 + u"<", a399},
        {"surrogate pair across the cut", a399 + u"\U0001F600", a399},
        {"surrogate pair before the cut", a398 + u"\U0001F600x", a398 + u"\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string cut = HtmlCellText(c.text);
        EXPECT_EQ(cut.size(), c.cut.size());
        EXPECT_EQ(cut, c.cut);
    }
    EXPECT_EQ(CutCellText(a399 + u"\U0001F600", 400), a399);
    EXPECT_EQ(CutCellText(u"abc", 400), u"abc");
}

TEST_F(HtmlLog, EveryCellOfARecordIsCut) {
    ASSERT_TRUE(OpenHtmlLog(logger, u"C:\\Temp"));
    LogRow row;
    row.severityName = std::u16string(500, u's');
    row.categoryName = u"GUI";
    row.processText = std::u16string(450, u'p');
    row.threadId = std::u16string(401, u'<');
    row.time = u"t";
    row.message = std::u16string(1000, u'm');
    ASSERT_TRUE(WriteLogRecord(logger, row));
    const std::string& page = files.Last().bytes;
    EXPECT_NE(page.find("\">" + std::string(400, 's') + "</FONT>"), std::string::npos);
    EXPECT_NE(page.find("\">" + std::string(400, 'p') + "</FONT>"), std::string::npos);
    std::string lt;
    for (int i = 0; i < 100; ++i) lt += "&lt;";
    EXPECT_NE(page.find("\">" + lt + "</FONT>"), std::string::npos);
    EXPECT_NE(page.find("\">" + std::string(400, 'm') + "</FONT>"), std::string::npos);
    EXPECT_EQ(page.find(std::string(401, 'm')), std::string::npos);
}

TEST(HtmlLogPath, AddsABackslashOnlyWhenTheFolderLacksASeparator) {
    EXPECT_EQ(HtmlLogPath(u"C:\\Temp\\"), u"C:\\Temp\\PenlarkLog.htm");
    EXPECT_EQ(HtmlLogPath(u"C:\\Temp"), u"C:\\Temp\\PenlarkLog.htm");
    EXPECT_EQ(HtmlLogPath(u"C:/Temp/"), u"C:/Temp/PenlarkLog.htm");
    EXPECT_EQ(HtmlLogPath(u"C:\\\u0416\u03A9\u4E2D"), u"C:\\\u0416\u03A9\u4E2D\\PenlarkLog.htm");
}

TEST_F(HtmlLog, WithoutAFileNothingIsWrittenAndCallsFail) {
    EXPECT_FALSE(OpenHtmlLog(logger, u""));
    EXPECT_TRUE(files.files.empty());
    files.refuseOpen = true;
    EXPECT_FALSE(OpenHtmlLog(logger, u"C:\\Temp"));
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_FALSE(WriteLogRecord(logger, RowOf(u"1,1,2,3,t,m", u"")));
    EXPECT_FALSE(logger.BeginTable());
    EXPECT_TRUE(files.files.empty());
}

TEST_F(HtmlLog, CellsExistOnlyBetweenTheTablesBeginningAndTheClose) {
    EXPECT_FALSE(logger.SetCell(0, u"x"));
    ASSERT_TRUE(logger.Open(u"C:\\log.htm", 0xFFFFFF, 0));
    EXPECT_FALSE(logger.SetCell(0, u"x"));
    EXPECT_FALSE(logger.WriteTableRow(nullptr, true));
    ASSERT_TRUE(logger.BeginTable());
    EXPECT_TRUE(logger.SetCell(0, u"x"));
    EXPECT_TRUE(logger.SetCell(5, u"x"));
    EXPECT_FALSE(logger.SetCell(6, u"x"));
    EXPECT_FALSE(logger.SetCell(-1, u"x"));
    logger.Close();
    EXPECT_FALSE(logger.SetCell(0, u"x"));
}

TEST_F(HtmlLog, FailedWriteEndsThatRowAndLaterRowsAreStillTried) {
    ASSERT_TRUE(OpenHtmlLog(logger, u"C:\\Temp"));
    files.failWriteNumber = 3;  // the row start, the first cell, then the second cell fails
    EXPECT_FALSE(WriteLogRecord(logger, RowOf(u"3,1,2,3,t,lost", u"")));
    EXPECT_TRUE(WriteLogRecord(logger, RowOf(u"1,1,2,3,t,kept", u"")));
    const std::string& page = files.Last().bytes;
    EXPECT_EQ(page.find("lost"), std::string::npos);
    // The broken row's start and first cell remain; the next row follows it on the same line.
    EXPECT_NE(page.find("Error</FONT><TR ALIGN=\"LEFT\">"), std::string::npos);
    EXPECT_NE(page.find("kept</FONT> \n"), std::string::npos);
}

}  // namespace
}  // namespace pl
