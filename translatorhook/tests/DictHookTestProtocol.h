#pragma once
// What the translator hook's tests exchange with their two helper programs: the target application
// (an edit control in a window of its own process) and the translator (which loads the hook library,
// sets the hook and asks the target for its text).

#include <windows.h>

namespace dicthooktest {

// Target -> test, once its window is shown, in the foreground and the edit focused: the edit's handle,
// the main window's handle, whether it has the foreground (dword), the edit's screen rectangle (four
// signed dwords).
const ULONG_PTR kTargetReadyKind = 0x5A01;

// Translator -> test, at its end: dwords installFirst, installSecond, sendSucceeded, answersDuringSend,
// answerKind, answerBytes, answerWellFormed, uninstallFirst, uninstallSecond, answersAfterUninstall,
// then the last answer's text.
const ULONG_PTR kTranslatorReportKind = 0x5A02;

// Test -> target's main window: the number of WM_COPY and of Right-arrow key presses the edit received.
const UINT kQueryCopies = WM_APP + 1;
const UINT kQueryRightArrows = WM_APP + 2;

}  // namespace dicthooktest
