#pragma once
// The rules a remembered window rectangle follows: when a stored one may be used again, how the
// default is fitted to a smaller screen, and the minimum size kept while the user drags a border.
// Coordinates come from the registry, so every computation is safe for any 32-bit values.

#include <cstdint>

namespace pl {

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct WorkAreaSize {
    int32_t width = 0;
    int32_t height = 0;
};

// False for a rectangle with top and bottom both at most 0, with left and right both below 1, or
// smaller than the minimum size; otherwise true exactly when its width and height fit in the work
// area. Where it lies is not looked at.
bool IsRectUsable(const WindowRect& rect, int32_t minWidth, int32_t minHeight, WorkAreaSize workArea);

// Shortens (never moves) a rectangle that is taller or wider than the work area.
WindowRect FitRectToWorkArea(WindowRect rect, WorkAreaSize workArea);

// Pushes the right or bottom edge out so the rectangle keeps the minimum size, whichever edge the user
// drags.
WindowRect EnforceMinimumSize(WindowRect rect, int32_t minWidth, int32_t minHeight);

}  // namespace pl
