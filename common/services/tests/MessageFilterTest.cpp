// Admitting messages from lower integrity: each message goes to the system's filter with MSGFLT_ADD, a
// refusal is reported, and a system without the filter (XP) admits everything as it is.
#include "common/services/MessageFilter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<UINT, DWORD>> g_calls;
UINT g_refused = 0;

BOOL WINAPI RecordingFilter(UINT message, DWORD flag) {
    g_calls.push_back({message, flag});
    return message != g_refused;
}

pl::ChangeWindowMessageFilterFn RecordingLookup() { return &RecordingFilter; }
pl::ChangeWindowMessageFilterFn NoFilterLookup() { return nullptr; }

class MessageFilterTest : public ::testing::Test {
protected:
    MessageFilterTest() {
        g_calls.clear();
        g_refused = 0;
    }
    ~MessageFilterTest() override { pl::SetMessageFilterLookupForTesting(nullptr); }
};

TEST_F(MessageFilterTest, EveryMessageIsAddedToTheFilter) {
    pl::SetMessageFilterLookupForTesting(&RecordingLookup);
    EXPECT_TRUE(pl::AdmitMessagesFromLowerIntegrity({WM_COPYDATA, WM_USER + 108}));
    const std::vector<std::pair<UINT, DWORD>> expected = {{WM_COPYDATA, 1u}, {WM_USER + 108, 1u}};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(MessageFilterTest, ARefusedMessageIsReportedAndTheOthersAreStillAdded) {
    pl::SetMessageFilterLookupForTesting(&RecordingLookup);
    g_refused = WM_COPYDATA;
    EXPECT_FALSE(pl::AdmitMessagesFromLowerIntegrity({WM_COPYDATA, WM_USER + 108}));
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(MessageFilterTest, WithoutAFilterEverythingIsAdmittedAsItIs) {
    pl::SetMessageFilterLookupForTesting(&NoFilterLookup);
    EXPECT_TRUE(pl::AdmitMessagesFromLowerIntegrity({WM_COPYDATA}));
    EXPECT_TRUE(g_calls.empty());
    // The system's own, as this prefix has it (Wine offers the function).
    pl::SetMessageFilterLookupForTesting(nullptr);
    EXPECT_TRUE(pl::AdmitMessagesFromLowerIntegrity({WM_COPYDATA}));
}

}  // namespace
