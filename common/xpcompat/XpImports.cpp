// Windows XP lacks GetTickCount64, yet the MinGW runtime we link statically (winpthreads, pulled in by
// the C++ unwinder and the standard library) imports it. Defining the import slot ourselves resolves
// those references here, so no deliverable imports the function statically: the real one is used
// where the system has it, and a 32-bit counter extended by wraparound tracking elsewhere.
#include "common/xpcompat/WrappingTickCount.h"

namespace pl {

ULONGLONG ExtendTickCount(LONGLONG volatile* state, TickSource source) {
    for (;;) {
        // The state is read before the source: a reading taken first could be overtaken by another
        // thread's later one and then look like a wraparound.
        const LONGLONG old = *state;
        const DWORD lastLow = static_cast<DWORD>(old);
        DWORD wraps = static_cast<DWORD>(static_cast<ULONGLONG>(old) >> 32);
        const DWORD now = source();
        if (now < lastLow) ++wraps;
        const LONGLONG next = static_cast<LONGLONG>((static_cast<ULONGLONG>(wraps) << 32) | now);
        // The last reading and the wraparounds, packed so that one interlocked exchange updates both.
        if (InterlockedCompareExchange64(state, next, old) == old) return static_cast<ULONGLONG>(next);
    }
}

}  // namespace pl

namespace {

typedef ULONGLONG(WINAPI* TickCount64Fn)();

TickCount64Fn volatile g_real = nullptr;
LONG volatile g_resolved = 0;
LONGLONG volatile g_fallbackState = 0;

ULONGLONG FallbackTickCount64() { return pl::ExtendTickCount(&g_fallbackState, &GetTickCount); }

ULONGLONG WINAPI TickCount64() {
    if (!g_resolved) {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        g_real = kernel ? reinterpret_cast<TickCount64Fn>(
                              reinterpret_cast<void*>(GetProcAddress(kernel, "GetTickCount64")))
                        : nullptr;
        InterlockedExchange(&g_resolved, 1);
    }
    return g_real ? g_real() : FallbackTickCount64();
}

}  // namespace

extern "C" {
#ifdef _WIN64
ULONGLONG(WINAPI* __imp_GetTickCount64)() = TickCount64;
#else
ULONGLONG(WINAPI* pl_GetTickCount64_slot)() __asm__("__imp__GetTickCount64@0") = TickCount64;
#endif
}
