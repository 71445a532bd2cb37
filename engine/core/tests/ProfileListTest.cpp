#include "engine/core/ProfileList.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(ProfileList, ServerListIsRenamedAndFirstBecomesCurrent) {
    const ProfilesReply reply =
        ParseQueryProfilesReply(0, u"l\n2\n5\nComprehensive\n9\nCreative-writing\n", true);
    EXPECT_TRUE(reply.success);
    EXPECT_EQ(reply.letter, u'l');
    EXPECT_EQ(reply.statusLine, u"l");
    ASSERT_TRUE(reply.listParsed);
    EXPECT_EQ(reply.list.state, ProfileListState::Complete);
    const ProfileVector expected = {{5, u"General"}, {9, u"Creative writing"}};
    EXPECT_EQ(reply.list.profiles, expected);
    EXPECT_EQ(CurrentAfterList(-1, reply.list.profiles), 5);
    EXPECT_EQ(CurrentAfterList(9, reply.list.profiles), 9);
}

TEST(ProfileList, TransferAndStatusOutcomes) {
    struct Case {
        int transfer;
        const char16_t* answer;
        bool success;
        char16_t letter;
        ProfileDiagnostic diagnostic;
    };
    const Case cases[] = {
        {7, u"l\n1\n5\nA\n", false, u'c', ProfileDiagnostic::None},
        {8, u"l\n1\n5\nA\n", false, u'n', ProfileDiagnostic::None},
        {0, u"", false, u'f', ProfileDiagnostic::EmptyAnswer},
        {0, u"zz\n1\n5\nA\n", false, u'f', ProfileDiagnostic::InvalidAnswer},
        {0, u"d\n1\n5\nA\n", false, u'd', ProfileDiagnostic::None},
        {0, u"v\n", false, u'v', ProfileDiagnostic::None},
        {0, u"e\n1\n5\nA\n", true, u'e', ProfileDiagnostic::None},
        {0, u"t\n0\n", true, u't', ProfileDiagnostic::None},
    };
    for (const Case& c : cases) {
        const ProfilesReply reply = ParseQueryProfilesReply(c.transfer, c.answer, true);
        EXPECT_EQ(reply.success, c.success) << c.transfer;
        EXPECT_EQ(reply.letter, c.letter);
        EXPECT_EQ(reply.diagnostic, c.diagnostic);
    }
}

TEST(ProfileList, CountOfZeroIsARealEmptyList) {
    const ProfilesReply reply = ParseQueryProfilesReply(0, u"l\n0\n", true);
    EXPECT_TRUE(reply.success);
    EXPECT_TRUE(reply.list.Usable());
    EXPECT_TRUE(reply.list.profiles.empty());
}

// Every one of these would have emptied the stored profiles and left -1 as the current profile.
TEST(ProfileList, BrokenListsAreNotUsable) {
    struct Case {
        std::u16string answer;
        ProfileListState state;
    };
    const Case cases[] = {
        {u"l" + std::u16string(299, u'x') + u"\n1\n5\nA\n", ProfileListState::Malformed},  // status line cut
        {u"l\n", ProfileListState::Truncated},
        {u"l", ProfileListState::Truncated},
        {u"l\nabc\n5\nA\n", ProfileListState::Malformed},
        {u"l\n-1\n", ProfileListState::Malformed},
        {u"l\n3\n5\nA\n9\nB\n", ProfileListState::Truncated},
        {u"l\n1\n5\n", ProfileListState::Truncated},
        {u"l\n1\n5", ProfileListState::Truncated},
        {u"l\n1\nfive\nA\n", ProfileListState::Malformed},
        {u"l\n1\n5\n" + std::u16string(300, u'n') + u"\n", ProfileListState::Malformed},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const ProfilesReply reply = ParseQueryProfilesReply(0, cases[i].answer, true);
        EXPECT_FALSE(reply.success) << "case " << i;
        EXPECT_EQ(reply.letter, u'f') << "case " << i;
        EXPECT_EQ(reply.diagnostic, ProfileDiagnostic::UnusableList) << "case " << i;
        EXPECT_FALSE(reply.list.Usable()) << "case " << i;
        EXPECT_EQ(reply.list.state, cases[i].state) << "case " << i;
    }
    EXPECT_EQ(ParseQueryProfilesReply(0, u"l" + std::u16string(299, u'x'), true).statusLine.size(), 255u);
}

TEST(ProfileList, WithoutListParsingOnlyTheStatusCounts) {
    const ProfilesReply reply = ParseQueryProfilesReply(0, u"t\nnot a list", false);
    EXPECT_TRUE(reply.success);
    EXPECT_FALSE(reply.listParsed);
}

TEST(ProfileList, CurrentProfileChoice) {
    const ProfileVector list = {{5, u"General"}, {9, u"Business"}};
    struct Case {
        int32_t settings;
        ProfileVector list;
        int32_t current;
        bool writeBack;
    };
    const Case cases[] = {
        {9, list, 9, false},
        {-1, list, 5, true},
        {7, list, 5, true},
        {9, {}, -1, false},  // nothing listed: the user's setting is not overwritten with -1
        {-1, {}, -1, false},
    };
    for (const Case& c : cases) {
        const ProfileChoice choice = SettleCurrentProfile(c.settings, c.list);
        EXPECT_EQ(choice.current, c.current) << c.settings;
        EXPECT_EQ(choice.writeBack, c.writeBack) << c.settings;
    }
    EXPECT_EQ(ProfileForRequest(5, 998), 998);
    EXPECT_EQ(ProfileForRequest(5, 1), 5);
    EXPECT_EQ(ProfileForRequest(5, 0), 5);
    EXPECT_TRUE(IsListedProfile(list, 9));
    EXPECT_FALSE(IsListedProfile(list, 7));
    EXPECT_EQ(ProfileName(list, 9), u"Business");
    EXPECT_EQ(ProfileName(list, 7), u"");
}

TEST(ProfileList, RegistryPlanKeepsStoredNamesAndDeletesUnlisted) {
    const ProfileVector list = {{5, u"General"}, {9, u"Creative writing"}};
    const ProfileRegistryPlan plan = PlanProfileRegistrySync({u"general", u"old style"}, list);
    EXPECT_EQ(plan.toWrite, (ProfileVector{{9, u"Creative writing"}}));
    EXPECT_EQ(plan.toDelete, std::vector<std::u16string>{u"old style"});

    const ProfileRegistryPlan emptied = PlanProfileRegistrySync({u"general", u"business"}, {});
    EXPECT_TRUE(emptied.toWrite.empty());
    EXPECT_EQ(emptied.toDelete, (std::vector<std::u16string>{u"business", u"general"}));
}

}  // namespace
}  // namespace pl
