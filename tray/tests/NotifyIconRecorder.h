#pragma once
// A stand-in for Shell_NotifyIcon that records each call with what the record held, and whether the
// icon handle was a live icon at that moment.

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace traytest {

struct NotifyIconCall {
    DWORD message;
    DWORD size;
    HWND window;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    HICON icon;
    bool iconValid;
    bool previousIconValid;  // the icon shown before this call is still alive when it is replaced
    std::wstring tip;
    std::vector<BYTE> pixels;  // the icon's colour bits at the time of the call
};

// The colour bits of an icon (empty for a dead one).
std::vector<BYTE> IconPixels(HICON icon);

bool IsLiveIcon(HICON icon);

class NotifyIconRecorder {
public:
    NotifyIconRecorder();   // installs itself
    ~NotifyIconRecorder();  // puts the shell's call back
    const std::vector<NotifyIconCall>& Calls() const;
    void Clear();
};

}  // namespace traytest
