#include "mousehook/core/DictionaryClick.h"

#include <gtest/gtest.h>

#include <vector>

namespace pl {
namespace {

const ModifierKeys kNone = {};
const ModifierKeys kCtrl = {false, true, false};
const ModifierKeys kShift = {true, false, false};
const ModifierKeys kAlt = {false, false, true};

struct Step {
    uint32_t message;
    ModifierKeys keys;
    ClickAction expected;
};

void RunClicks(const DictionaryShortcut& shortcut, const std::vector<Step>& steps) {
    DictionaryClickRule rule;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].expected, rule.Decide(shortcut, steps[i].message, steps[i].keys)) << "step " << i;
    }
}

TEST(DictionaryClick, CtrlRightClickIsReportedAndItsReleaseKept) {
    RunClicks({2, 2}, {
                    {kRightDown, kNone, ClickAction::Pass},     // no modifier: the application's click
                    {kRightUp, kNone, ClickAction::Pass},
                    {kRightDown, kCtrl, ClickAction::Report},
                    {kRightUp, kNone, ClickAction::Swallow},    // Ctrl let go first: still the shortcut's release
                    {kRightUp, kNone, ClickAction::Pass},       // only one
                    {kLeftDown, kCtrl, ClickAction::Pass},      // another button
                    {kRightDown, kCtrl, ClickAction::Report},
                    {kRightUp, kCtrl, ClickAction::Swallow},
                    {kRightDouble, kCtrl, ClickAction::Swallow},  // the second press of a double click
                    {kRightUp, kCtrl, ClickAction::Swallow},
                });
}

TEST(DictionaryClick, EachModifierAndButtonAsConfigured) {
    RunClicks({4, 1}, {{kLeftDown, kShift, ClickAction::Report}, {kLeftUp, kShift, ClickAction::Swallow},
                 {kLeftDown, kCtrl, ClickAction::Pass}});
    RunClicks({1, 4}, {{kMiddleDown, kAlt, ClickAction::Report}, {kMiddleUp, kNone, ClickAction::Swallow},
                 {kRightDown, kAlt, ClickAction::Pass}});
    // More keys than the one asked for still make the shortcut.
    RunClicks({2, 2}, {{kRightDown, {true, true, false}, ClickAction::Report}});
}

TEST(DictionaryClick, AnUnknownSettingIsNoShortcutAtAll) {
    for (const DictionaryShortcut& broken : {DictionaryShortcut{8, 2}, DictionaryShortcut{0, 2},
                                             DictionaryShortcut{2, 3}, DictionaryShortcut{2, 0}}) {
        RunClicks(broken, {{kRightDown, kNone, ClickAction::Pass}, {kRightDown, kCtrl, ClickAction::Pass},
                     {kLeftDown, kCtrl, ClickAction::Pass}, {kRightUp, kNone, ClickAction::Pass}});
    }
}

}  // namespace
}  // namespace pl
