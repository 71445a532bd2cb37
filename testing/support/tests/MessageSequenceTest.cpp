// The message-sequence comparer: a table per scenario against what was seen, the first difference
// reported with both sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/MessageSequence.h"

namespace {

using pltest::ExpectedMessage;
using pltest::kLParam;
using pltest::kOptional;
using pltest::kPosted;
using pltest::kSent;
using pltest::kWParam;
using pltest::SeenMessage;

const std::uint32_t kHello = 0x0400 + 1;  // WM_USER + 1
const std::uint32_t kData = 0x0400 + 2;
const std::uint32_t kBye = 0x8000 + 3;  // WM_APP + 3

const pltest::MessageNames kNames = {{kHello, "HELLO"}, {kData, "DATA"}};

const ExpectedMessage kScenario[] = {
    {kHello, kSent | kWParam, 7, 0},
    {kData, kPosted | kOptional, 0, 0},
    {kBye, kPosted | kWParam | kLParam, 1, -1},
};

SeenMessage Sent(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    return SeenMessage{message, kSent, wParam, lParam};
}
SeenMessage Posted(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    return SeenMessage{message, kPosted, wParam, lParam};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(MessageSequence, MatchingSequencesGiveNoReport) {
    const std::vector<std::vector<SeenMessage>> matching = {
        {Sent(kHello, 7, 99), Posted(kData, 5), Posted(kBye, 1, -1)},  // unchecked parameters may be anything
        {Sent(kHello, 7), Posted(kBye, 1, -1)},                        // the optional row is missing
    };
    for (const auto& seen : matching) EXPECT_EQ("", pltest::CompareMessages(kScenario, seen, kNames));
    EXPECT_EQ("", pltest::CompareMessages(kScenario, 0, {}));
    const ExpectedMessage onlyOptional[] = {{kData, kOptional, 0, 0}};
    EXPECT_EQ("", pltest::CompareMessages(onlyOptional, {}));
}

TEST(MessageSequence, EachKindOfDifferenceIsNamedAtItsRow) {
    const struct {
        const char* name;
        std::vector<SeenMessage> seen;
        const char* first;  // the report's first line
    } cases[] = {
        {"missing last", {Sent(kHello, 7)}, "row 2 (WM_APP+3) is missing: nothing more was seen"},
        {"nothing at all", {}, "row 0 (HELLO) is missing: nothing more was seen"},
        {"extra after the end",
         {Sent(kHello, 7), Posted(kBye, 1, -1), Posted(kData)},
         "message 2 (DATA) came after the last row"},
        {"wrong wParam", {Sent(kHello, 8)}, "row 0 (HELLO) does not match message 0: wParam 0x8, not 0x7"},
        {"wrong lParam",
         {Sent(kHello, 7), Posted(kBye, 1, 2)},
         "row 2 (WM_APP+3) does not match message 1: lParam 0x2, not 0xffffffffffffffff"},
        {"posted instead of sent",
         {Posted(kHello, 7)},
         "row 0 (HELLO) does not match message 0: it came posted, not sent"},
        {"another message", {Sent(kBye)}, "row 0 (HELLO) does not match message 0: got WM_APP+3 instead"},
        {"optional row that comes wrong does not hide the next",
         {Sent(kHello, 7), Sent(kData), Posted(kBye, 1, -1)},
         "row 2 (WM_APP+3) does not match message 1: got DATA instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = pltest::CompareMessages(kScenario, c.seen, kNames);
        EXPECT_EQ(c.first, report.substr(0, report.find('\n')));
    }
}

TEST(MessageSequence, TheReportListsBothSequencesAndMarksTheDifference) {
    const std::string report = pltest::CompareMessages(kScenario, {Sent(kHello, 8)}, kNames);
    EXPECT_TRUE(Contains(report, "expected:\n  > 0: HELLO sent wParam=0x7\n")) << report;
    EXPECT_TRUE(Contains(report, "    1: DATA posted (optional)\n")) << report;
    EXPECT_TRUE(Contains(report, "    2: WM_APP+3 posted wParam=0x1 lParam=0xffffffffffffffff\n")) << report;
    EXPECT_TRUE(Contains(report, "seen:\n  > 0: HELLO sent wParam=0x8 lParam=0x0\n")) << report;
    const std::string empty = pltest::CompareMessages(kScenario, {}, kNames);
    EXPECT_TRUE(Contains(empty, "seen:\n    (nothing)\n")) << empty;
}

TEST(MessageSequence, RowsWithoutAKindTakeEitherAndNamesFallBackToTheRanges) {
    const ExpectedMessage anyKind[] = {{kHello, 0, 0, 0}, {kHello, 0, 0, 0}};
    EXPECT_EQ("", pltest::CompareMessages(anyKind, {Sent(kHello), Posted(kHello)}));
    EXPECT_EQ("WM_USER+1", pltest::MessageName(kHello));
    EXPECT_EQ("WM_APP+3", pltest::MessageName(kBye));
    EXPECT_EQ("0x4a", pltest::MessageName(0x4A));
    EXPECT_EQ("0xc123", pltest::MessageName(0xC123));  // a registered message
    EXPECT_EQ("HELLO", pltest::MessageName(kHello, kNames));
}

}  // namespace
