#pragma once
// The hot key's text capture inside the application: when the manager answers the trigger key with a
// check or a dictionary request, the text the user means is taken from the focused control and handed
// on (to the focus window's object, which opens the editor, or to the manager as the dictionary's
// text). The paths are tried in a fixed order: Word's object model, the Internet Explorer document, and
// a simulated copy with the user's clipboard saved before and put back after.
//
// The copy completes asynchronously: the hook sees the key-up of its own 'C' (the application has
// handled the copy by then) and reads the clipboard; where the first copy brings nothing it selects all
// and copies again, or reads once more after 200 ms. The user's clipboard is back before the text goes
// anywhere, and stays as it was whatever the application does: a copy that never arrives is given up
// by a watchdog, which restores the clipboard and ends the request; doubled copies restore only after
// the last of them; when the clipboard cannot be saved, nothing is copied.

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/textdoc/TextDocHandler.h"
#include "hook/HookProcess.h"

namespace pl {

// Half a second more than the longest wait for the clipboard (500 ms): a copy whose key-up has not come
// by then is not coming.
constexpr UINT kCaptureWatchdogMs = 1000;
// The one-shot timers of the asynchronous steps.
constexpr UINT kCaptureStepDelayMs = 200;

// The trigger key-up with mode 1 (check) or 2 (dictionary).
void StartHotkeyCapture(uint32_t mode);
// A 'C' key-up with Ctrl down while a clipboard capture counts its key-ups.
void OnCaptureCopyKeyUp();
// A 'V' key-up with Ctrl down: a paste of ours may be complete.
void OnPasteKeyUp();
// A paste of ours waits for its 'V' key-up (the hook looks for it even while the editor is open).
bool PasteKeyUpPending();
// The process's hold on the user's clipboard while a result is pasted: the same backup as the capture's;
// after keys it goes back once the hook has seen the paste's 'V' key-up (the application has taken the
// paste by then), or after the watchdog's time when that key-up never comes.
PasteClipboardKeeper& HookPasteClipboardKeeper();

// The text of the focus window's Internet Explorer document: its selection; empty without one.
std::wstring GetHtmlSelectionText(HWND target);
// From a long or uncopyable selection: the first paragraph's text, selected, so that the paste later
// replaces only that part; empty when there is none (nothing is selected then).
std::wstring SelectHtmlParagraphText(HWND target);

// The two Debug records of the focus and the foreground thread's windows and caret.
void LogFocusDebugInfo(const HookProcessState& state);

// Simulated key presses (keybd_event, queued behind what the application has not read yet).
void SendCtrlC();
void SendSelectAllAndCopy();
void PressRightArrow();

}  // namespace pl
