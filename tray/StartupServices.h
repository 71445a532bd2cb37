#pragma once
// The program entry's helpers: the single-instance mark and the log viewer started on request.

#include <windows.h>

#include "common/win/ScopedHandles.h"

namespace pl {

// The running instance is marked by the existence of a named mutex, never by owning it: the first
// instance keeps the handle until it ends.
class SingleInstanceMutex {
public:
    // True when this is the only instance. A creation that fails for another reason than an existing
    // mutex (or one this user may not open) counts as the only instance.
    bool CheckSingleInstance();

private:
    ScopedHandle mutex_;
};

// What a second instance does: logs, then brings the running instance's tray window forward and asks it
// to open the editor (WM_COMMAND 32770). When that window does not exist yet (the first instance is
// still starting), nothing is activated and nothing is posted.
void NotifyRunningInstance();

// LoggerOnStartup (HKCU "SOFTWARE\PenlarkDebug", default 0): when it is set and no log viewer window
// exists, "PLLogger.exe" of the program folder is started. Failures are ignored.
void StartLoggerOnStartup();

}  // namespace pl
