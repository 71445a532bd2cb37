#pragma once
// PLEnrichment.exe run as a user runs it, from a test program folder that holds the program, the engine
// (registered), the pages, settings.ini and whichever components a test chooses, under their shipped
// names. The log records of every process are collected, so a test reads what happened in which order.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/logobserver/LogObserver.h"
#include "testing/programfolder/ProgramFolder.h"
#include "testing/support/Narrow.h"

namespace traytest {

using pltest::Narrow;

// Which components go into the folder: the stand-in's file name, or empty for none.
struct Components {
    std::wstring keyboardHook = L"pl_hook_double.dll";    // as Hookwire.dll
    std::wstring mouseHook = L"pl_mousehook_double.dll";  // as PLMouseHook.dll
    std::wstring capture = L"pl_capture_double.dll";      // as PickTextX.dll
    std::wstring tray64 = L"pl_tray64_double.exe";        // as PLTray64.exe, from the win64 tree
    bool engine = true;                                   // PLEngine.dll registered
    bool securityManager = false;                         // osmax.ocx and secman.ocx stand-ins
    bool logger = false;                                  // PLLogger.exe
};

// The current user's product key, emptied for a test (and removed at its end).
class ProductKeyScope {
public:
    ProductKeyScope();
    ~ProductKeyScope();
};

class ResidentProgram {
public:
    ResidentProgram(const std::wstring& name, const Components& components = Components());
    ~ResidentProgram();  // ends a program still running

    pltest::TestProgramFolder& Folder() { return folder_; }
    const std::wstring& Path() const { return folder_.Path(); }

    // Starts PLEnrichment.exe of the folder.
    bool Start();
    // Start, then waits until its tray window has its title "PlTrayWnd".
    bool StartAndWaitUntilReady(DWORD timeoutMs = 20000);
    // The tray window, once titled; the manager window "How to use Penlark" of this process.
    HWND TrayWindow(DWORD timeoutMs = 0) const;
    HWND ManagerWindow() const;
    DWORD ProcessId() const { return process_.Id(); }
    pltest::ChildProcess& Process() { return process_; }

    // WM_PL_CLOSE_WINDOW to the tray window, then the wait for the end; the exit code (or -1).
    int CloseAndWait(DWORD timeoutMs = 20000);
    int WaitForExit(DWORD timeoutMs = 20000);

private:
    pltest::TestProgramFolder folder_;
    pltest::ChildProcess process_;
};

// Messages of the records that process sent, in order (0: every process).
std::vector<std::wstring> MessagesOf(const LogObserver& observer, DWORD processId);
int IndexOf(const std::vector<std::wstring>& messages, const std::wstring& prefix, int from = 0);
int CountOf(const std::vector<std::wstring>& messages, const std::wstring& prefix);
// Fails with the whole list when the prefixes are not found in this order.
::testing::AssertionResult InOrder(const std::vector<std::wstring>& messages,
                                   const std::vector<std::wstring>& prefixes);

// A window of the process with that class (and title), now.
HWND ProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title = nullptr);

}  // namespace traytest
