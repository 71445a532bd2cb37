#pragma once
// Folders, module paths and the product's names: where the pages live (and their copy for a browser in
// protected mode), the per-user data folder, and the resident program's manager window.

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace pl {

// True when this process runs in Internet Explorer's protected mode. Asks the installed probe; by default
// that is QueryIEProtectedMode.
bool IsIEProtectedMode();

// The real probe: "IEIsProtectedModeProcess" of "ieframe.dll", loaded and freed at each call. No library,
// no function or a failed call: false.
bool QueryIEProtectedMode();

// Replaces the probe behind IsIEProtectedMode (null restores QueryIEProtectedMode) and returns the one
// it replaces. Protected mode cannot be entered on every system the tests run on, so tests install a
// double here.
typedef bool (*ProtectedModeProbe)();
ProtectedModeProbe SetProtectedModeProbe(ProtectedModeProbe probe);

// Test seam: the shell's file operation that deletes and makes the protected-mode copy. Null restores
// SHFileOperationW; returns the one it replaces.
typedef int (*ShellFileOperation)(SHFILEOPSTRUCTW* operation);
ShellFileOperation SetShellFileOperationForTesting(ShellFileOperation operation);

// The known folder LocalAppDataLow, looked up at run time (Vista and later); empty when unavailable.
std::wstring GetLocalAppDataLowFolder();

// False only when both folders can be opened and the source was written later than the copy.
bool IsFolderUpToDate(const std::wstring& copyFolder, const std::wstring& sourceFolder);

// The module that holds this code (the executable or library it is linked into).
HMODULE GetCurrentModule();

// The module's file path; empty on failure. Null is the process's executable.
std::wstring GetModuleFilePath(HMODULE module);
// That path up to and including its last backslash; empty when there is none.
std::wstring GetModuleFolder(HMODULE module = nullptr);

// The folder of the pages, ending with a backslash: ".\html\english\" or "..\PLTarvel\html\english\"
// beside the module, or in protected mode a copy of it under LocalAppDataLow kept up to date; empty when
// neither exists.
std::wstring FindHtmlFolder(HMODULE module);
// The same, for a module folder given as text (ending with a backslash).
std::wstring FindHtmlFolderBeside(const std::wstring& moduleFolder);

// "Penlark".
std::wstring GetProductName();

// The resident program's manager window (titled wire::peer::kManagerTitle, "How to use Penlark"), or null.
HWND FindResidentWindow();

// The per-user data folder: the user's application data folder followed by "\Penlark\", created when it
// does not exist. Empty when the application data folder cannot be found or the folder can neither be
// created nor exists.
std::wstring GetUserDataFolder();

}  // namespace pl
