#pragma once
// Tests use these to find a message box (a top-level "#32770" dialog) by its caption, read it and press
// one of its buttons, whichever thread or process shows it. Cross-process calls go with a timeout, so
// a hung dialog fails the test instead of hanging it.

#include <windows.h>

#include <string>
#include <vector>

namespace pltest {

struct DialogButton {
    HWND window;
    int id;            // the command the button sends (IDOK, IDYES, ...)
    std::wstring text;  // as shown, with its '&' mnemonic marks
};

enum class PressMethod {
    Command,  // WM_COMMAND with the button's id, posted to the dialog
    Click,    // BM_CLICK sent to the button
};

// The first visible top-level dialog whose caption is exactly caption, waited for until the timeout
// ends; null when none appeared. Messages sent to the calling thread are served while it waits.
HWND FindDialogByCaption(const std::wstring& caption, DWORD timeoutMs);

// The message: the text of the dialog's first static control that is not an icon.
std::wstring ReadDialogText(HWND dialog);

// The dialog's push buttons in their order in the dialog.
std::vector<DialogButton> ListDialogButtons(HWND dialog);

// True when the button exists and the press was delivered.
bool PressDialogButton(HWND dialog, int buttonId, PressMethod method = PressMethod::Command);
// The button whose text is label, ignoring '&' marks and case ("Yes" matches "&Yes").
bool PressDialogButtonByLabel(HWND dialog, const std::wstring& label, PressMethod method = PressMethod::Command);

// Waits until the window no longer exists; false when it is still there at the timeout.
bool WaitForWindowToClose(HWND window, DWORD timeoutMs);

// A button text as the user reads it: '&' marks removed ("&&" is one '&').
std::wstring WithoutMnemonics(const std::wstring& text);

}  // namespace pltest
