#pragma once
// The two hook libraries of the resident program, loaded from its folder and installed for every thread
// of the desktop: the 32-bit keyboard hook "Hookwire.dll" (its hook procedure runs inside the
// applications and captures their text) and the dictionary mouse hook "PLMouseHook.dll" (an outside
// component that reports the dictionary click). Each keeps the processes that reported it hooked, so
// that they are poked awake when the library goes and they unmap it.

#include <windows.h>

#include <vector>

#include "tray/ProgramModule.h"

namespace pl {

// Sends WM_NULL (bounded, 1000 ms) to the first top-level window of each process.
void PokeHookedProcesses(const std::vector<DWORD>& processIds);

class KeyboardHookLibrary {
public:
    KeyboardHookLibrary() : module_(L"Hookwire.dll") {}

    // Loads "Hookwire.dll" and calls its InstallHook(0, null) for every thread. True when it answered 1.
    // A library that did not install (no export, a zero answer) is unloaded again, so that the next
    // call tries afresh instead of taking the loaded library for an installed hook.
    bool Install();
    // UnInstallHook, FreeLibrary, then the hooked processes are poked. True when UnInstallHook answered 1
    // (or there was nothing to remove).
    bool Uninstall();
    bool Loaded() const { return module_.Loaded(); }
    // A process (not this one) reported the hook loaded (1127).
    void AddHookedProcess(DWORD processId) { processes_.push_back(processId); }
    const std::vector<DWORD>& HookedProcesses() const { return processes_; }

private:
    ProgramModule module_;
    std::vector<DWORD> processes_;
};

class MouseHookLibrary {
public:
    MouseHookLibrary() : module_(L"PLMouseHook.dll") {}

    // Loads "PLMouseHook.dll" when needed and calls its InstallHook(); a zero answer shows the user the
    // dictionary key failure box. When loaded already, only the install call is repeated.
    bool Install();
    bool Uninstall();
    bool Loaded() const { return module_.Loaded(); }
    void AddHookedProcess(DWORD processId) { processes_.push_back(processId); }
    const std::vector<DWORD>& HookedProcesses() const { return processes_; }

private:
    ProgramModule module_;
    std::vector<DWORD> processes_;
};

// The process's instance handle, set by wWinMain (the mouse hook's failure box prints it).
void SetProgramInstance(HINSTANCE instance);
HINSTANCE ProgramInstance();

}  // namespace pl
