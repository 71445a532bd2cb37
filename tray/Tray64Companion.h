#pragma once
// The 64-bit companion PLTray64.exe, which on 64-bit Windows serves the 64-bit applications (their
// keyboard hook and word capture): started from the program folder, told to put its hook in or out,
// asked to end at shutdown. It is found by its window title "PlTrayWnd64".

#include <windows.h>

namespace pl {

class Tray64Companion {
public:
    static HWND Find();

    // Starts PLTray64.exe ("outlook64" on its command line when the 64-bit Outlook needs the security
    // manager). True also when it runs already (logged); false when it cannot be started (logged).
    bool Start(bool outlook64);
    // WM_CLOSE to its window and a wait of up to 5000 ms for the process; true when it ended or was not
    // running.
    bool Stop();
    // WM_PL_TRAY64_SET_HOOK: install (for all threads) or remove the 64-bit hook. False when the
    // companion's window is not there.
    static bool SetHook(bool install);
};

// Waits for the handle while serving the messages other threads send to this one (a program that ends
// may send to the windows of the desktop, and a thread that does not answer holds it up).
DWORD WaitServingSentMessages(HANDLE handle, DWORD timeoutMs);

}  // namespace pl
