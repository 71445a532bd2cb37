#pragma once
// The program entry's helpers: messages admitted from processes of lower integrity, the single-instance
// mark, and the log viewer started on request.

#include <windows.h>

namespace pl {

// ChangeWindowMessageFilter(message, MSGFLT_ADD) where user32 has it (Vista and later); looked up for
// each call. False when the function is missing or refused.
bool AdmitMessage(UINT message);

// The running instance is marked by the existence of a named mutex, never by owning it: the first
// instance keeps the handle until it ends.
class SingleInstanceMutex {
public:
    SingleInstanceMutex() = default;
    ~SingleInstanceMutex();
    SingleInstanceMutex(const SingleInstanceMutex&) = delete;
    SingleInstanceMutex& operator=(const SingleInstanceMutex&) = delete;

    // True when this is the only instance. A creation that fails for another reason than an existing
    // mutex (or one this user may not open) counts as the only instance.
    bool CheckSingleInstance();

private:
    HANDLE mutex_ = nullptr;
};

// What a second instance does: logs, then brings the running instance's tray window forward and asks it
// to open the editor (WM_COMMAND 32770). When that window does not exist yet (the first instance is
// still starting), nothing is activated and nothing is posted.
void NotifyRunningInstance();

// LoggerOnStartup (HKCU "SOFTWARE\PenlarkDebug", default 0): when it is set and no log viewer window
// exists, "PLLogger.exe" of the program folder is started. Failures are ignored.
void StartLoggerOnStartup();

}  // namespace pl
