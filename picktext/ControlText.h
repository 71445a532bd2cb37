#pragma once
// A control's text and the character under a screen point, read through the control's own messages, so
// that it works for a window of another process too: standard edit controls (EM_CHARFROMPOS with the
// point in lParam) and rich edit controls (EM_CHARFROMPOS with a POINTL, which for a window of another
// process is written into that process's memory). Every send is bounded: a hung application makes the
// capture fail, it never freezes the caller.

#include <windows.h>

#include <string>

namespace pl {

enum class ControlKind { Other, Edit, RichEdit };

ControlKind KindOfControl(HWND window);

struct ControlReading {
    bool ok = false;
    std::u16string text;  // in the control's own counting of positions
    size_t position = 0;  // of the character under the point
};

// The control's text and the position under the screen point; not ok for a control of another kind,
// a window that does not answer, or a point outside the control's text.
ControlReading ReadControlAt(HWND window, POINT screenPoint);
// The position under a second point of the same control (when the first reading was ok).
bool PositionAt(HWND window, ControlKind kind, POINT screenPoint, size_t& position);

}  // namespace pl
