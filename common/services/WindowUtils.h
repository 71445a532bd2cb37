#pragma once
// Window helpers shared by the programs and the hook library: class names, the work area, the calling
// process's top window above a window, activation across threads, a message pump, the HTML document of
// a browser window and the script error box.

#include <windows.h>

#include <cstdint>
#include <string>

struct IHTMLDocument2;

namespace pl {

// The window's class name (up to 511 characters).
std::wstring GetWindowClassName(HWND window);

// ((left + right) / 2, (top + bottom) / 2) of the desktop work area.
POINT GetWorkAreaCenter();

// The highest ancestor of the window that still belongs to the calling process: its root when the root
// is ours; else the ancestor just below the first foreign one (null when the window's own parent is
// foreign).
HWND GetProcessRootParent(HWND window);

// Brings the window's root to the foreground, attaching thread input while it does so when the root
// belongs to another thread, and with setFocus gives the window the focus. Nothing stays attached.
// Returns the result of the last Windows call (0 when the window has no root).
BOOL ActivateWindow(HWND window, bool setFocus);
inline BOOL ActivateRootWindow(HWND window) { return ActivateWindow(window, false); }
// Finds a top-level window by title only and activates it; its handle, sign-extended, goes to *handle.
bool ActivateWindowByTitle(const wchar_t* title, int64_t* handle = nullptr);

// Removes and dispatches every message waiting for the window.
void PumpMessages(HWND window);

// Moves (HTCAPTION) or resizes (HTBOTTOMRIGHT, ...) the window with the mouse, as a press on that part
// of its frame would: returns when the user lets the button go.
void TrackWindowWithMouse(HWND window, WPARAM hitTest);

// The document of an "Internet Explorer_Server" window (WM_HTML_GETOBJECT, answered within 1000 ms), or
// null. The caller releases it.
IHTMLDocument2* GetHtmlDocumentFromWindow(HWND window);

// A message box (no owner, error icon) only when "DebugJScript" of the current user's product key is on.
void ShowJScriptErrorBox(const wchar_t* text, const wchar_t* caption);

// Test seam: the AttachThreadInput that ActivateWindow calls. Null restores the system's; returns the
// one it replaces.
typedef BOOL(WINAPI* AttachThreadInputFn)(DWORD attachingThread, DWORD targetThread, BOOL attach);
AttachThreadInputFn SetAttachThreadInputForTesting(AttachThreadInputFn attach);

}  // namespace pl
