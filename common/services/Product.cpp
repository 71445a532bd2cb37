// The product's name, the resident program's window and the protected-mode probe of Paths.h, apart from
// the folder functions: the registry functions need these, and a library that links only them (a hook
// library) must not pull in the folder functions and their SHELL32 imports along with them.
#include "common/services/Paths.h"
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

}  // namespace pl
