// RegisterComServerDll (ResidentFiles.h) in a file of its own: the hook library registers nothing, but
// it links the Outlook security manager's code, which calls this; the rest of ResidentFiles brings the
// per-user folders and with them the shell's library, which a hook library must not import.
#include "common/resident/ResidentFiles.h"

namespace pl {

namespace {

typedef HRESULT(STDAPICALLTYPE* RegisterServerFn)();

HRESULT LastErrorWithTopBit() { return static_cast<HRESULT>(GetLastError() | 0x80000000u); }

}  // namespace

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
