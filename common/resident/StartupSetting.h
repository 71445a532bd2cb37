#pragma once
// Whether Penlark starts with Windows: the "Yes"/"No" switches of the product key, the LoadOnStart value
// and the start-up shortcut "Launch Penlark.lnk" in the user's Startup folder that acts on it.

#include <windows.h>

#include <string>

namespace pl {

// A "Yes"/"No" string of the current user's product key: true exactly for "Yes" (case-sensitive); the
// default when the value is missing or not a string.
bool ReadRegistryYesNo(const wchar_t* valueName, bool defaultValue);

// Writes LoadOnStart = "Yes" or "No".
bool StoreLoadOnStart(bool on);

// StoreLoadOnStart, then creates the start-up shortcut to PLEnrichment.exe in this program's folder (on)
// or deletes it (off). A failed shortcut creation or deletion is not reported.
void SetLoadOnStart(bool on);

// The Startup folder's "Launch Penlark.lnk"; empty when the folder cannot be found.
std::wstring GetStartupShortcutPath();

// A shell link at shortcutPath to targetPath with the description. The result of CoCreateInstance when
// the link object cannot be made, E_FAIL when it cannot be saved as a file, else the result of the save.
// Runs also on a thread without COM (it initialises COM for the call).
HRESULT CreateShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath,
                       const std::wstring& description);

}  // namespace pl
