#pragma once
// The object of one focused control that the hook library serves, kept in the process-wide registry of
// focused windows.

#include <windows.h>

#include <string>

namespace pl {

class HookFocusWndObject {
public:
    // The editor is open for this focus window: its keys pass the hook untouched.
    static bool IsEditorOpenFor(HWND target);
    // The captured text of target goes to the editor.
    static bool CheckText(HWND target, const std::wstring& text);
};

}  // namespace pl
