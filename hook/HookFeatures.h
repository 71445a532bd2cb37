#pragma once
// Where the features plug into the hook procedure's key order and the capture: the notifier's typing
// watch and the floating button's typing test (TypingWatch.cpp), the Outlook check on send
// (outlook/OutlookPlugin.cpp), the Word capture (word/WordCapture.cpp) and the floating button itself
// (HookFocusWndObject.cpp). The key handler and the capture know only these calls.

#include <windows.h>

#include "common/framework/Automation.h"

namespace pl {

// The notifier's sentence-ending key: true when the key was one (the key then goes no further).
bool HandleNotifierKey(UINT virtualKey, bool keyDown);
// A typing key that may show the floating button.
void HandleFloatButtonKey(UINT virtualKey);
// The floating-button test for the trigger key of a floating-button request.
bool FloatingButtonAllowedForTrigger();

// The focus window is an Outlook compose window, and the check on send is to be set up there.
bool IsOutlookComposeWindow();
void StartOutlookCheckOnSend(bool on);

// The Word document of the focus window went to the editor (true, whatever the editor did; also when
// Word is still starting and the check follows once it answers), or Word could not be reached (false:
// the other capture paths follow).
bool CaptureThroughWord(bool outlookMode);
// The Word document whose editor window is target goes to the editor through word (Word's application
// object): the way of the check key in Word, and of "Show Corrections" when a mail is sent. notCompose
// false takes the mail text of a compose window when nothing is selected. False when the editor did not
// open.
bool CheckWordDocument(HWND target, const Automation& word, bool notCompose);

// The floating button of the focus window: shown for a floating-button request, closed before every
// capture that may open the editor.
void ShowFloatingButtonForFocus();
void CloseFocusFloatingButton();

}  // namespace pl
