#pragma once
// The hook library's state in one process it is mapped into: plain variables, one copy per process.
// One keyboard sequence is handled at a time per process, and the capture's timers run on the same
// thread through its message loop, so nothing here takes a lock (the focus-window registry has its own).
//
// Nothing is computed when the library is attached: DllMain only records the module and refuses the
// shell. What the hook needs to know about its process (the executable, whether it is one of the
// system's own programs, the log record that the library started there) is taken at the first hook call.

#include <windows.h>

#include <cstdint>
#include <string>

namespace pl {

struct HookProcessState {
    HINSTANCE module = nullptr;  // from DllMain; the module that holds this code when null (a test program)
    HHOOK hook = nullptr;        // set by InstallHook, in the installing process only
    // While false the hook procedure passes every key on without looking at it: an Internet Explorer
    // copy is pending.
    bool hookActive = true;
    HWND focus = nullptr;       // the calling thread's keyboard focus at the latest key
    HWND foreground = nullptr;  // the foreground window at the latest key the hook examined
    DWORD hookThread = 0;
    DWORD focusThread = 0;
    uint32_t pendingMode = 0;   // the manager's answer at the latest trigger key (HotkeyRequestMode)
    // -1: no clipboard capture pending; 0 to 3: the 'C' key-ups counted during one.
    int captureIteration = -1;
    bool isWinword = false;
    bool isOutlook = false;
    bool usedHere = false;       // a Word check or a clipboard capture ran in this process
    bool fbAllowedHere = true;   // the floating button may be shown in this process

    // Taken at the first hook call.
    bool started = false;
    bool systemProgram = false;
    std::wstring exePath;   // the executable's full path
    std::wstring exeLower;  // its file name, lower-cased
};

HookProcessState& HookProcess();

// Takes the process's facts and writes the record that the library serves this process, once.
void EnsureHookStarted();

// The module of the hook library (or of the program that links its code).
HINSTANCE HookModule();

// Keeps the library mapped for the rest of the process. Called before the library leaves anything
// behind that the system calls back later (a window, a timer): once the resident program removes the
// hook, the system unloads the library from every process at its next message, and a window procedure
// or timer callback of ours would then jump into freed memory.
void PinHookModule();
bool IsHookModulePinned();

// ASCII lower case; the names compared are ASCII, and this runs where user32's CharLower may not be
// ready (DllMain).
std::wstring LowerAscii(std::wstring text);
// The file-name part of a path.
std::wstring FileNamePart(const std::wstring& path);
// The executable's full path (GetModuleFileNameW of the process, up to 260 characters).
std::wstring ProcessExecutablePath();

// "F2", "F4", "F6" or "F8" for the configured check key, "??" for any other value.
std::wstring GetShortcutKeyName();
// ShortCutID, read again at most once a second: every key of a process that is not served is compared
// with it, and the user may change it while the process runs.
DWORD CachedShortcutKeyCode();

}  // namespace pl
