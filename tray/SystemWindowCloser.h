#pragma once
// The last step of the resident program's shutdown: the system's HTML windows (class "Penlark class")
// that other processes still show, such as an editor or a floating button inside an application, are
// asked to close. The program's own windows of that class go with the program.

#include <windows.h>

namespace pl {

// Every top-level "Penlark class" window of another process is logged, brought to the front without the
// focus and posted WM_PL_CLOSE_WINDOW (wParam 1). True when there was none.
bool AskSystemWindowsToClose();

}  // namespace pl
