// The product's name, the resident program's window, the protected-mode probe and the per-user data
// folder of Paths.h, apart from the other folder functions: the registry functions and the hook
// library's e-mail check need these, and a library that links only them (a hook library) must not pull
// in the folder functions and their SHELL32 imports along with them.
#include "common/services/Paths.h"

#include <shlobj.h>

#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

const wchar_t kProductName[] = L"Penlark";
ProtectedModeProbe volatile g_probe = nullptr;

}  // namespace

bool QueryIEProtectedMode() {
    HMODULE ieframe = LoadLibraryW(L"ieframe.dll");
    if (ieframe == nullptr) return false;
    typedef HRESULT(WINAPI * IsProtectedModeProcessFn)(BOOL*);
    const auto isProtected = reinterpret_cast<IsProtectedModeProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(ieframe, "IEIsProtectedModeProcess")));
    BOOL result = FALSE;
    const bool protectedMode = isProtected != nullptr && SUCCEEDED(isProtected(&result)) && result != FALSE;
    FreeLibrary(ieframe);
    return protectedMode;
}

ProtectedModeProbe SetProtectedModeProbe(ProtectedModeProbe probe) {
    void* previous = InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_probe),
                                                reinterpret_cast<void*>(probe));
    return previous ? reinterpret_cast<ProtectedModeProbe>(previous) : &QueryIEProtectedMode;
}

bool IsIEProtectedMode() {
    const ProtectedModeProbe probe = g_probe;
    return probe ? probe() : QueryIEProtectedMode();
}

std::wstring GetProductName() { return kProductName; }

HWND FindResidentWindow() { return FindWindowW(nullptr, wire::peer::kManagerTitle); }

std::wstring GetUserDataFolder() {
    // The application data folder's look-up is SHELL32's, taken at run time for the hook library's
    // sake. Once loaded SHELL32 stays: it leaves threads and windows behind that an unload would cut off.
    typedef HRESULT(WINAPI * FolderPathFn)(HWND, int, HANDLE, DWORD, LPWSTR);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    const FolderPathFn folderPath =
        shell ? reinterpret_cast<FolderPathFn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW"))) : nullptr;
    wchar_t appData[MAX_PATH];
    if (!folderPath || FAILED(folderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        return std::wstring();
    }
    const std::wstring folder = std::wstring(appData) + L"\\" + GetProductName() + L"\\";
    const auto isDirectory = [&folder] {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    };
    if (!isDirectory() && !CreateDirectoryW(folder.c_str(), nullptr) && !isDirectory()) return std::wstring();
    return folder;
}

}  // namespace pl
