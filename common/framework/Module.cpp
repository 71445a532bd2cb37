#include "common/framework/Module.h"

// The linker places this symbol at the start of the image it is building: our own module's base.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace pl {
namespace {
LONG volatile g_objects = 0;
LONG volatile g_locks = 0;
}  // namespace

HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

std::wstring ThisModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 6; ++attempt) {
        const DWORD length = GetModuleFileNameW(ThisModule(), &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        // XP does not terminate a cut path nor set ERROR_INSUFFICIENT_BUFFER: a full buffer means "grow".
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return std::wstring();
}

void ComModule::ObjectCreated() { InterlockedIncrement(&g_objects); }
void ComModule::ObjectDestroyed() { InterlockedDecrement(&g_objects); }
void ComModule::Lock() { InterlockedIncrement(&g_locks); }
void ComModule::Unlock() {
    // An unbalanced unlock from a client must not hide live objects from DllCanUnloadNow.
    for (;;) {
        const LONG current = g_locks;
        if (current <= 0) return;
        if (InterlockedCompareExchange(&g_locks, current - 1, current) == current) return;
    }
}
LONG ComModule::ObjectCount() { return g_objects; }
LONG ComModule::LockCount() { return g_objects + g_locks; }
HRESULT ComModule::CanUnloadNow() { return LockCount() == 0 ? S_OK : S_FALSE; }

}  // namespace pl
