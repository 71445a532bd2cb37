#pragma once
// The logging client: one diagnostic message becomes one record, handed to the log viewer (a window of
// class "PLLOGGER") when one exists at that moment, and dropped otherwise.

#include <windows.h>

#include <cstdarg>

namespace pl {

enum LogSeverity : int {
    LogDebug = 0,
    LogInfo = 1,
    LogWarning = 2,
    LogError = 3,
};

enum LogCategory : int {
    LogUnknown = 0,
    LogTray = 1,
    LogTrayNotifier = 2,
    LogHook = 3,
    LogHookNotifier = 4,
    LogStatistics = 5,
    LogLogic = 6,
    LogGui = 7,
    LogScript = 8,
    LogDocument = 9,
    LogWindowUtils = 11,
};

// Formats with Microsoft's wide printf conventions ("%s" a wide string, "%S" a narrow one, "%#x" hex
// with 0x). Returns true when a record was handed to a viewer.
bool LogMessage(int severity, int category, const wchar_t* format, ...);
bool LogMessageV(int severity, int category, const wchar_t* format, va_list args);

}  // namespace pl
