// The resident program's rules without Win32: menu and tooltip texts, the busy animation's state, the
// hot key's decision and the hook switch between 32-bit and 64-bit targets, each as a table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tray/core/BusyRequests.h"
#include "tray/core/HotkeyRules.h"
#include "tray/core/TrayTexts.h"

namespace {

using namespace pl;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(TrayTexts, NamesOfKeysModifiersAndButtons) {
    const std::pair<uint32_t, const char*> keys[] = {{113, "F2"}, {115, "F4"}, {117, "F6"}, {119, "F8"},
                                                     {114, "??"}, {0, "??"},   {112, "??"}};
    for (const auto& key : keys) EXPECT_EQ(key.second, Narrow(HotkeyName(key.first))) << key.first;
    const std::pair<uint32_t, const char*> modifiers[] = {{4, "SHIFT"}, {2, "CTRL"}, {1, "ALT"}, {8, ""}, {3, ""}};
    for (const auto& modifier : modifiers) EXPECT_EQ(modifier.second, Narrow(ModifierName(modifier.first)));
    const std::pair<uint32_t, const char*> buttons[] = {{1, "left"}, {2, "right"}, {4, "middle"}, {3, ""}};
    for (const auto& button : buttons) EXPECT_EQ(button.second, Narrow(MouseButtonName(button.first)));
}

TEST(TrayTexts, MenuItemsAndTooltip) {
    EXPECT_EQ("Start writing (or F2 in any application)", Narrow(StartWritingItemText(HotkeyName(113))));
    EXPECT_EQ("Start writing (or ?? in any application)", Narrow(StartWritingItemText(HotkeyName(114))));
    EXPECT_EQ("Dictionary (CTRL+right click with your mouse on any word)",
              Narrow(DictionaryItemText(ModifierName(2), MouseButtonName(2))));
    // An unknown modifier leaves nothing between the parenthesis and the plus.
    EXPECT_EQ("Dictionary (+right click with your mouse on any word)",
              Narrow(DictionaryItemText(ModifierName(8), MouseButtonName(2))));
    EXPECT_EQ("Shutdown Penlark", Narrow(ShutdownItemText(u"Penlark")));
    EXPECT_EQ("Penlark\nClick F2 inside any text box", Narrow(TrayTooltip(u"Penlark", u"F2")));
    EXPECT_EQ(kTooltipMaxChars, TrayTooltip(std::u16string(200, u'P'), u"F2").size());
}

TEST(BusyRequests, TwoRequestsOfOneWindowNeedTwoEnds) {
    BusyRequests busy;
    busy.Started(0x100);
    busy.Started(0x100);
    busy.Finished(0x100);
    EXPECT_FALSE(busy.Empty());
    busy.Finished(0x200);  // not there: nothing
    EXPECT_EQ(1u, busy.Count());
    busy.Finished(0x100);
    EXPECT_TRUE(busy.Empty());
}

TEST(BusyRequests, GoneWindowsAreDroppedButTheUnnamedEntryStays) {
    BusyRequests busy;
    busy.Started(0);
    busy.Started(0x100);
    busy.Started(0x200);
    const std::set<uint64_t> alive = {0x200};
    busy.DropGone([&](uint64_t window) { return alive.count(window) != 0; });
    EXPECT_EQ(2u, busy.Count());
    busy.Finished(0x200);
    busy.DropGone([](uint64_t) { return false; });
    EXPECT_EQ(1u, busy.Count());
    busy.Finished(0);
    EXPECT_TRUE(busy.Empty());
}

TEST(BusyRequests, FramesRunFrom138To147AndWrap) {
    std::vector<int> frames;
    int frame = 0;
    for (int i = 0; i < 12; ++i) frames.push_back(frame = NextBusyFrame(frame));
    EXPECT_EQ((std::vector<int>{138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 138, 139}), frames);
    EXPECT_EQ(138, NextBusyFrame(200));
}

TEST(HotkeyRules, DecisionTable) {
    struct Case {
        HotkeyState state;
        HotkeyAction action;
    };
    auto state = [](bool own, bool pending, int kind, bool box, bool gone) {
        HotkeyState s;
        s.foregroundIsManagerThread = own;
        s.editorPending = pending;
        s.pendingKind = kind;
        s.busyBoxUp = box;
        s.pendingTargetGone = gone;
        return s;
    };
    const Case cases[] = {
        {state(true, true, 1, true, true), HotkeyAction::OwnWindow},
        {state(true, false, 0, false, false), HotkeyAction::OwnWindow},
        {state(false, true, 1, false, false), HotkeyAction::RefuseLogged},
        {state(false, true, 3, false, true), HotkeyAction::RefuseLogged},
        {state(false, true, 0, true, false), HotkeyAction::RefuseLogged},
        {state(false, true, 0, true, true), HotkeyAction::RefuseLogged},
        {state(false, true, 0, false, false), HotkeyAction::RefuseWithBox},
        {state(false, true, 0, false, true), HotkeyAction::ClearAbandonedAndStart},
        {state(false, false, 0, false, false), HotkeyAction::StartRequest},
        {state(false, false, 2, true, true), HotkeyAction::StartRequest},
    };
    int row = 0;
    for (const Case& c : cases) EXPECT_EQ(c.action, DecideHotkey(c.state)) << "row " << row++;
}

TEST(HotkeyRules, HookSwitchKeepsTheHookOfAPendingEditorOrEmailCheck) {
    using S = HookStep;
    struct Case {
        bool to64;
        bool pending, last64, active32;
        int email;
        std::vector<HookStep> steps;
    };
    const Case cases[] = {
        // A first 64-bit target: the 32-bit hook goes, the 64-bit one is renewed.
        {true, false, false, true, 0, {S::Unload32, S::Remove64, S::Install64}},
        // An editor pending for a 32-bit target keeps the 32-bit hook.
        {true, true, false, true, 0, {S::Remove64, S::Install64}},
        // A pending 32-bit e-mail check keeps it too.
        {true, false, false, true, 1, {S::Remove64, S::Install64}},
        // The 64-bit hook already active: not removed first; and not when an editor is pending on it.
        {true, false, true, false, 0, {S::Unload32, S::Install64}},
        {true, true, true, true, 0, {S::Unload32, S::Install64}},
        {true, false, false, true, 2, {S::Unload32, S::Install64}},
        // Back to a 32-bit target: the 64-bit hook goes, an inactive 32-bit library is reloaded.
        {false, false, true, false, 0, {S::Remove64, S::Unload32, S::Load32}},
        {false, true, true, false, 0, {S::Unload32, S::Load32}},
        {false, false, true, false, 2, {S::Unload32, S::Load32}},
        {false, false, false, true, 0, {S::Remove64, S::Load32}},
        {false, true, false, false, 0, {S::Remove64, S::Load32}},
        {false, false, true, false, 1, {S::Remove64, S::Load32}},
    };
    int row = 0;
    for (const Case& c : cases) {
        HookBitnessState state;
        state.editorPending = c.pending;
        state.lastTargetWas64 = c.last64;
        state.hook32Active = c.active32;
        state.emailCheckBitness = c.email;
        EXPECT_EQ(c.steps, PlanHookBitnessSwitch(c.to64, state)) << "row " << row++;
    }
}

TEST(HotkeyRules, OutlookBitness) {
    EXPECT_TRUE(IsOutlook64BitFromRegistry(true, u"Outlook.Application.14", true, u"x64"));
    EXPECT_TRUE(IsOutlook64BitFromRegistry(true, u"Outlook.Application.14", false, u""));
    EXPECT_FALSE(IsOutlook64BitFromRegistry(true, u"Outlook.Application.14", true, u"x86"));
    EXPECT_FALSE(IsOutlook64BitFromRegistry(true, u"Outlook.Application.12", false, u""));
    EXPECT_FALSE(IsOutlook64BitFromRegistry(false, u"", true, u"x64"));
}

}  // namespace
