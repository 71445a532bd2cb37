#pragma once
// Taking a translator's text from the application the hook runs in: the selection through a
// simulated copy (with the user's clipboard saved and put back), else the text under the point.

#include <windows.h>

#include <string>

#include "common/clipboard/ClipboardBackup.h"

namespace pl {

struct TranslateRequest {
    HWND reply = nullptr;   // the translator's window that receives the answer
    POINT point = {0, 0};   // screen coordinates
    HWND target = nullptr;  // the window the request was sent to
};

// Runs on the target window's thread, with COM initialised. The backup is the process's one; the
// caller makes sure only one capture of the process uses it at a time. The clipboard is replaced
// only while the backup holds the user's content, and that content is back when this returns.
std::wstring CaptureSelectedText(const TranslateRequest& request, ClipboardBackup& backup);

}  // namespace pl
