#include "common/resident/ResidentFiles.h"

#include "common/services/Paths.h"

namespace pl {

namespace {

typedef HRESULT(STDAPICALLTYPE* RegisterServerFn)();

HRESULT LastErrorWithTopBit() { return static_cast<HRESULT>(GetLastError() | 0x80000000u); }

}  // namespace

std::wstring GetFloatButtonBlackAppsPath() {
    const std::wstring folder = GetUserDataFolder();
    return folder.empty() ? std::wstring() : folder + L"FloatButtonBlackApps.txt";
}

std::wstring GetModuleFileNameOnly() {
    const std::wstring path = GetModuleFilePath(nullptr);
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

HRESULT RegisterComServerDll(const std::wstring& path) {
    const HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return LastErrorWithTopBit();
    const RegisterServerFn registerServer = reinterpret_cast<RegisterServerFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    if (!registerServer) {
        const HRESULT hr = LastErrorWithTopBit();
        FreeLibrary(module);
        return hr;
    }
    const HRESULT hr = registerServer();
    FreeLibrary(module);
    return hr;
}

}  // namespace pl
