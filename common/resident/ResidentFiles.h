#pragma once
// Files of the resident program and its neighbours: the floating button's black list in the per-user
// data folder, the name of the running executable, and the registration of a COM server library that
// ships beside the program. (The per-user data folder itself is GetUserDataFolder of
// common/services/Paths.h; opening the clipboard is OpenClipboardWithRetry of common/clipboard.)

#include <windows.h>

#include <string>

namespace pl {

// GetUserDataFolder() + "FloatButtonBlackApps.txt"; empty when there is no data folder.
std::wstring GetFloatButtonBlackAppsPath();

// The running executable's file name, the part after the last backslash ("PLEnrichment.exe").
std::wstring GetModuleFileNameOnly();

// Loads the library, calls its DllRegisterServer and frees it again; its result. When the file cannot
// be loaded or has no such export: GetLastError() with the top bit set.
HRESULT RegisterComServerDll(const std::wstring& path);

}  // namespace pl
