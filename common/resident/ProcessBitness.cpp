#include "common/resident/ProcessBitness.h"

#include "common/win/ScopedHandles.h"

namespace pl {

namespace {

typedef BOOL(WINAPI* IsWow64ProcessFn)(HANDLE process, PBOOL wow64);

// Vista and later; older systems refuse it, and then only the full query is tried.
const DWORD kQueryLimitedInformation = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION

enum class Wow64Answer { Yes, No, Unknown };

Wow64Answer AskWow64(HANDLE process) {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const IsWow64ProcessFn isWow64 = kernel ? reinterpret_cast<IsWow64ProcessFn>(
                                                  reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                                            : nullptr;
    if (!isWow64) return Wow64Answer::Unknown;
    BOOL wow64 = FALSE;
    if (!isWow64(process, &wow64)) return Wow64Answer::Unknown;
    return wow64 ? Wow64Answer::Yes : Wow64Answer::No;
}

}  // namespace

bool IsProcessWow64(HANDLE process) { return AskWow64(process ? process : GetCurrentProcess()) == Wow64Answer::Yes; }

bool IsWindowIn64BitProcess(HWND window, DWORD* threadId) {
    DWORD processId = 0;
    const DWORD thread = window ? GetWindowThreadProcessId(window, &processId) : 0;
    if (threadId) *threadId = thread;
    if (!thread || !IsProcessWow64(nullptr)) return false;
    ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) process.Reset(OpenProcess(kQueryLimitedInformation, FALSE, processId));
    if (!process) return false;
    // A process that cannot be asked is not taken for a 64-bit one: the 32-bit hook stays in charge.
    return AskWow64(process.Get()) == Wow64Answer::No;
}

}  // namespace pl
