#pragma once
// The shutdown confirmation (dialog 135, "Penlark Enrichment"): it asks before the resident program ends
// and offers the start-up setting as a check box. OK writes a changed setting (LoadOnStart and the
// start-up shortcut); Cancel and the close box change nothing.

#include <windows.h>

namespace pl {

class CloseAppDlg {
public:
    // Reads LoadOnStart (default "Yes").
    CloseAppDlg();

    // Modal; IDOK or IDCANCEL (-1 when the dialog could not be shown).
    INT_PTR DoModal(HWND owner);

    // Where the dialog goes: centred over a visible owner that is not minimised, else in the work area,
    // then moved back inside the work area. Its size stays.
    static RECT PlaceDialog(const RECT& dialog, HWND owner, const RECT& workArea);

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam);

    bool loadOnStart_;
};

}  // namespace pl
