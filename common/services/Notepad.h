#pragma once
// Shows a text in a new Notepad: starts Notepad, puts the text into its edit control, moves the caret to
// the end and opens Notepad's save command.

#include <windows.h>

#include <string>

struct IAccessible;

namespace pl {

// Starts a Notepad and puts the text into it. The Notepad window is the one of the started process
// (never a Notepad the user already had open); it must appear within about a second. False when Notepad
// cannot be started, its window does not appear in time or offers no accessible object; true otherwise,
// also when it had no element that took the text (the caret and save keys then stay unsent).
bool OpenTextInNotepad(const std::wstring& text);

// Walks the accessible tree below root depth-first and sets the value of the first element whose role is
// ROLE_SYSTEM_TEXT. True when such an element took the text.
bool PutTextIntoAccessibleTree(IAccessible* root, const std::wstring& text);

// Test seam: how Notepad is started. The launcher returns the started process's handle (the caller closes
// it) or null. Null restores the shell's start of "notepad.exe"; returns the launcher it replaces.
typedef HANDLE (*NotepadLauncher)();
NotepadLauncher SetNotepadLauncherForTesting(NotepadLauncher launcher);

}  // namespace pl
