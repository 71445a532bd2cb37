// The hook's rules without Win32: the processes never served, the copy path's tries per program, and
// the choice of the Word path.
#include <gtest/gtest.h>

#include "hook/core/HookRules.h"

namespace pl {
namespace hookrules {
namespace {

TEST(HookRules, TheShellAndTheSystemsOwnProgramsAreNeverServed) {
    const struct {
        const char16_t* exe;
        NameVerdict verdict;
    } cases[] = {
        {u"explorer.exe", NameVerdict::Never},         {u"plenrichment.exe", NameVerdict::Never},
        {u"plenrichmentd.exe", NameVerdict::Never},    {u"pltray64.exe", NameVerdict::Never},
        {u"pltray64d.exe", NameVerdict::Never},        {u"msnmsgr.exe", NameVerdict::AskMessengerMutex},
        {u"notepad.exe", NameVerdict::AskForegroundClass}, {u"plenrichment.exe.bak", NameVerdict::AskForegroundClass},
    };
    for (const auto& c : cases) EXPECT_EQ(c.verdict, JudgeExecutable(c.exe)) << std::string(c.exe, c.exe + 3);
    EXPECT_TRUE(IsExplorerPath(u"c:\\windows\\explorer.exe"));
    EXPECT_TRUE(IsExplorerPath(u"c:\\tools\\myexplorer.exe.local\\x.exe"));  // anywhere in the path
    EXPECT_FALSE(IsExplorerPath(u"c:\\windows\\iexplore.exe"));
    EXPECT_TRUE(IsShellForegroundClass(u"Progman"));
    EXPECT_TRUE(IsShellForegroundClass(u"Shell_TrayWnd"));
    EXPECT_TRUE(IsShellForegroundClass(u"SysListView32"));
    EXPECT_FALSE(IsShellForegroundClass(u"progman"));  // the system's exact spelling only
}

TEST(HookRules, CopiesAndGiveUpPointDependOnTheProgram) {
    const struct {
        const char16_t* exe;
        int copies, giveUp;
        bool whateverText;
    } cases[] = {
        {u"firefox.exe", 2, 2, true},  {u"thunderbird.exe", 2, 1, false}, {u"thunde", 2, 1, false},
        {u"powerpnt.exe", 2, 1, false}, {u"outlook.exe", 1, 3, false},    {u"notepad.exe", 1, 1, false},
        {u"thund.exe", 1, 1, false},
    };
    for (const auto& c : cases) {
        const CopyPlan plan = PlanCopy(c.exe);
        EXPECT_EQ(c.copies, plan.copiesAtStart);
        EXPECT_EQ(c.giveUp, plan.giveUpIteration);
        EXPECT_EQ(c.whateverText, plan.giveUpWhateverText);
    }
}

// One key-up after another: what each iteration decides with an empty or a filled clipboard.
TEST(HookRules, EachCopyKeyUpSelectsAllOnlyFirstAndGivesUpAtThePlansIteration) {
    const CopyPlan plain = PlanCopy(u"notepad.exe");
    CopyStep step = JudgeCopyKeyUp(plain, 0, true);
    EXPECT_TRUE(step.selectAllAndCopy);
    EXPECT_TRUE(step.reportSelection);
    EXPECT_FALSE(step.hadSelection);
    EXPECT_FALSE(step.finish);
    step = JudgeCopyKeyUp(plain, 0, false);
    EXPECT_FALSE(step.selectAllAndCopy);
    EXPECT_TRUE(step.hadSelection);
    EXPECT_TRUE(step.finish);
    step = JudgeCopyKeyUp(plain, 1, true);
    EXPECT_FALSE(step.selectAllAndCopy);
    EXPECT_FALSE(step.reportSelection);
    EXPECT_TRUE(step.triesExceeded);
    EXPECT_TRUE(step.finish);

    const CopyPlan outlook = PlanCopy(u"outlook.exe");
    EXPECT_FALSE(JudgeCopyKeyUp(outlook, 1, true).finish);
    EXPECT_FALSE(JudgeCopyKeyUp(outlook, 2, true).finish);
    EXPECT_TRUE(JudgeCopyKeyUp(outlook, 3, true).triesExceeded);
    EXPECT_TRUE(JudgeCopyKeyUp(outlook, 1, false).finish);  // the select-all copy normally completes it

    const CopyPlan firefox = PlanCopy(u"firefox.exe");
    EXPECT_FALSE(JudgeCopyKeyUp(firefox, 1, true).finish);  // three key-ups before it gives up
    EXPECT_TRUE(JudgeCopyKeyUp(firefox, 2, true).triesExceeded);
    EXPECT_TRUE(JudgeCopyKeyUp(firefox, 2, false).triesExceeded);  // whatever the text
}

TEST(HookRules, TheWordPathIsForChecksInWordsEditorOfWordOrOfOutlookWithItsApis) {
    const struct {
        uint32_t mode;
        bool wordEditor, winword, outlook, apis, taken;
    } cases[] = {
        {1, true, true, false, false, true},   {1, true, false, true, true, true},
        {1, true, false, true, false, false},  {2, true, true, false, true, false},
        {1, false, true, false, true, false},  {1, true, false, false, true, false},  // "_WwG" in another program
        {3, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.taken, TakesWordPath(c.mode, c.wordEditor, c.winword, c.outlook, c.apis))
            << c.mode << c.wordEditor << c.winword << c.outlook << c.apis;
    }
    EXPECT_TRUE(IsWordEditorClass(u"_WwG"));
    EXPECT_FALSE(IsWordEditorClass(u"Edit"));
    EXPECT_TRUE(IsInternetExplorerServerClass(u"Internet Explorer_Server"));
    EXPECT_FALSE(IsInternetExplorerServerClass(u"Internet Explorer_Server2"));
}

TEST(HookRules, ACopyOfExactlyTheLimitIsTakenAndOneUnitMoreIsRefused) {
    EXPECT_FALSE(IsTooLongForCapture(3000));
    EXPECT_TRUE(IsTooLongForCapture(3001));
}

}  // namespace
}  // namespace hookrules
}  // namespace pl
