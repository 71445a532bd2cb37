#include "common/resident/StartupSetting.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/framework/ComPtr.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"

namespace pl {

namespace {

const wchar_t kLoadOnStartValue[] = L"LoadOnStart";
const wchar_t kShortcutName[] = L"Launch Penlark.lnk";
const wchar_t kProgramFile[] = L"PLEnrichment.exe";

// COM for the length of one call: the shutdown dialog runs this also when the engine could not be made
// and the program gave COM up again.
class ComScope {
public:
    ComScope() : hr_(CoInitialize(nullptr)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }

private:
    HRESULT hr_;
};

}  // namespace

bool ReadRegistryYesNo(const wchar_t* valueName, bool defaultValue) {
    std::wstring text;
    if (!ReadRegistryString(HKEY_CURRENT_USER, kProductKey, valueName, text)) return defaultValue;
    return text == L"Yes";
}

bool StoreLoadOnStart(bool on) {
    return StoreRegistryString(HKEY_CURRENT_USER, kProductKey, kLoadOnStartValue, on ? L"Yes" : L"No");
}

std::wstring GetStartupShortcutPath() {
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetFolderLocation(nullptr, CSIDL_STARTUP, nullptr, 0, &list)) || !list) return std::wstring();
    wchar_t folder[MAX_PATH] = {};
    const BOOL found = SHGetPathFromIDListW(list, folder);
    CoTaskMemFree(list);
    if (!found || !folder[0]) return std::wstring();
    return std::wstring(folder) + L"\\" + kShortcutName;
}

void SetLoadOnStart(bool on) {
    StoreLoadOnStart(on);
    const std::wstring shortcut = GetStartupShortcutPath();
    if (shortcut.empty()) return;
    if (on) {
        CreateShortcut(shortcut, GetModuleFolder(nullptr) + kProgramFile, GetProductName());
    } else {
        DeleteFileW(shortcut.c_str());
    }
}

HRESULT CreateShortcut(const std::wstring& shortcutPath, const std::wstring& targetPath,
                       const std::wstring& description) {
    ComScope com;
    ComPtr<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.OutVoid());
    if (hr != S_OK) return hr;
    link->SetPath(targetPath.c_str());
    link->SetDescription(description.c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(file)) || !file) return E_FAIL;
    return file->Save(shortcutPath.c_str(), TRUE);
}

}  // namespace pl
