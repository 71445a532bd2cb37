#pragma once
// Where the user is and where a window of ours goes: the focus window behind the foreground window, and
// a rectangle of a given size centred in the desktop work area.

#include <windows.h>

namespace pl {

// The focus window of the foreground window's GUI thread (null when there is no foreground window, its
// thread cannot be found, or that thread has no focus window). *sameThread and *sameProcess (each
// optional) tell whether that thread is the caller's and whether its process is the caller's; both are
// false when there is no foreground window.
HWND GetForegroundFocusWindow(bool* sameThread = nullptr, bool* sameProcess = nullptr);

// A width x height rectangle centred in area: an odd width or height puts the extra pixel right or below.
RECT CenterRectInArea(const RECT& area, int width, int height);
// The same in the desktop work area (SPI_GETWORKAREA).
RECT GetCenteredWorkAreaRect(int width, int height);

}  // namespace pl
