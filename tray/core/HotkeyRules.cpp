#include "tray/core/HotkeyRules.h"

namespace pl {

HotkeyAction DecideHotkey(const HotkeyState& state) {
    if (state.foregroundIsManagerThread) return HotkeyAction::OwnWindow;
    if (!state.editorPending) return HotkeyAction::StartRequest;
    if (state.pendingKind != 0 || state.busyBoxUp) return HotkeyAction::RefuseLogged;
    if (state.pendingTargetGone) return HotkeyAction::ClearAbandonedAndStart;
    return HotkeyAction::RefuseWithBox;
}

std::vector<HookStep> PlanHookBitnessSwitch(bool to64, const HookBitnessState& state) {
    const bool pendingOn32 = state.editorPending && !state.lastTargetWas64;
    const bool pendingOn64 = state.editorPending && state.lastTargetWas64;
    std::vector<HookStep> steps;
    if (to64) {
        if (!pendingOn32 && state.emailCheckBitness != 1) steps.push_back(HookStep::Unload32);
        // The 64-bit hook is taken out before it goes in again.
        if (state.hook32Active && !pendingOn64 && state.emailCheckBitness != 2) steps.push_back(HookStep::Remove64);
        steps.push_back(HookStep::Install64);
    } else {
        if (!pendingOn64 && state.emailCheckBitness != 2) steps.push_back(HookStep::Remove64);
        // An inactive 32-bit library is unloaded first, so that the next step loads it afresh.
        if (!state.hook32Active && !pendingOn32 && state.emailCheckBitness != 1) steps.push_back(HookStep::Unload32);
        steps.push_back(HookStep::Load32);
    }
    return steps;
}

bool IsOutlook64BitFromRegistry(bool hasCurVer, const std::u16string& curVer, bool hasBitness,
                                const std::u16string& bitness) {
    if (!hasCurVer || curVer != u"Outlook.Application.14") return false;
    return !hasBitness || bitness != u"x86";
}

}  // namespace pl
