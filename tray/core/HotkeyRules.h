#pragma once
// The rules of the hot key, free of Win32 so that they are tested as tables: whether a press may start
// a check, and which hook steps make the hook of the target's bitness the active one.

#include <string>
#include <vector>

namespace pl {

// The manager's request state as the hot key sees it.
struct HotkeyState {
    bool foregroundIsManagerThread = false;  // the user is in one of the resident program's own windows
    bool editorPending = false;              // an earlier request has not ended yet
    int pendingKind = 0;                     // 0 none, 1 check, 2 dictionary, 3 floating button
    bool busyBoxUp = false;                  // the "editor is already open" box is shown
    // The earlier request's target window is gone while its editor was reported open: the application
    // that had the editor ended without the editor's finish message, which now never comes.
    bool pendingTargetGone = false;
};

enum class HotkeyAction {
    OwnWindow,               // in our own window: Ctrl+R for the editor, nothing otherwise (result 1)
    RefuseLogged,            // an earlier request is still on its way, or the box is up (result 0)
    RefuseWithBox,           // an editor is open: tell the user and bring it to the front (result 0)
    ClearAbandonedAndStart,  // forget the abandoned request (logged), then start (result 1)
    StartRequest,            // start a request (result 1)
};

HotkeyAction DecideHotkey(const HotkeyState& state);

// The hook state that the bitness switch looks at.
struct HookBitnessState {
    bool editorPending = false;
    bool lastTargetWas64 = false;
    bool hook32Active = true;
    int emailCheckBitness = 0;  // 0 none, 1 a check of 32-bit Outlook pending, 2 of 64-bit Outlook
};

enum class HookStep {
    Unload32,   // SetKeyboardHook(false): the 32-bit hook library goes
    Remove64,   // the 64-bit companion removes its hook (1294 with 0)
    Install64,  // the 64-bit companion installs its hook for all threads (1294 with 1)
    Load32,     // SetKeyboardHook(true)
};

// The steps, in order, that make the 32-bit (to64 false) or the 64-bit hook active. A hook that serves
// a pending editor or a pending e-mail check of its bitness stays.
std::vector<HookStep> PlanHookBitnessSwitch(bool to64, const HookBitnessState& state);

// Outlook 2010 registered as the current Outlook, and its Bitness not "x86" (a missing value counts as
// not "x86").
bool IsOutlook64BitFromRegistry(bool hasCurVer, const std::u16string& curVer, bool hasBitness,
                                const std::u16string& bitness);

}  // namespace pl
