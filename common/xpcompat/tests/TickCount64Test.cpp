// GetTickCount64 called the way the MinGW runtime calls it, through its import slot: the slot must be
// ours (so no program imports the function XP lacks) and must give the system's tick count.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "common/xpcompat/WrappingTickCount.h"

extern "C" {
// Not declared for an XP target; this is the declaration the runtime's objects were compiled with.
__declspec(dllimport) ULONGLONG WINAPI GetTickCount64(void);
#ifdef _WIN64
extern ULONGLONG(WINAPI* __imp_GetTickCount64)(void);
#define PL_TICK_SLOT __imp_GetTickCount64
#else
extern ULONGLONG(WINAPI* pl_test_tick_slot)(void) __asm__("__imp__GetTickCount64@0");
#define PL_TICK_SLOT pl_test_tick_slot
#endif
}

namespace {

const IMAGE_NT_HEADERS* HeadersOf(HMODULE module) {
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

// True when the program's import directory names GetTickCount64 (from any DLL).
bool ProgramImportsTickCount64() {
    const HMODULE module = GetModuleHandleW(nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DATA_DIRECTORY& directory = HeadersOf(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return false;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        const DWORD lookupRva = import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk;
        for (auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + lookupRva); thunk->u1.AddressOfData; ++thunk) {
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "GetTickCount64") == 0) return true;
        }
    }
    return false;
}

TEST(TickCount64Test, ImportSlotIsOursAndNoImportNamesTheFunction) {
    const HMODULE program = GetModuleHandleW(nullptr);
    const auto start = reinterpret_cast<ULONG_PTR>(program);
    const auto end = start + HeadersOf(program)->OptionalHeader.SizeOfImage;
    const auto target = reinterpret_cast<ULONG_PTR>(PL_TICK_SLOT);
    EXPECT_GE(target, start);
    EXPECT_LT(target, end);
    EXPECT_FALSE(ProgramImportsTickCount64());
}

TEST(TickCount64Test, AgreesWithGetTickCountAndNeverGoesBack) {
    const ULONGLONG first = GetTickCount64();
    const DWORD ticks = GetTickCount();
    const ULONGLONG second = GetTickCount64();
    EXPECT_LE(first, second);
    // The low half is the 32-bit count; the two readings lie a few milliseconds apart at most.
    const LONG difference = static_cast<LONG>(ticks - static_cast<DWORD>(first));
    EXPECT_GE(difference, -50);
    EXPECT_LE(difference, 500);
}

// A 32-bit tick source that gives the readings of the table one after the other.
const DWORD* g_readings = nullptr;
size_t g_nextReading = 0;
DWORD WINAPI NextReading() { return g_readings[g_nextReading++]; }

TEST(WrappingTickCount, CountsWraparoundsOfTheThirtyTwoBitSource) {
    struct Step {
        DWORD reading;
        ULONGLONG count;
    };
    const Step steps[] = {
        {0xFFFFFF00u, 0xFFFFFF00ull},    // the first reading, from the zero state
        {0xFFFFFF00u, 0xFFFFFF00ull},    // the same reading again is no wraparound
        {0xFFFFFFFFu, 0xFFFFFFFFull},
        {0x00000010u, 0x100000010ull},   // wrapped
        {0x00000010u, 0x100000010ull},
        {0x7FFFFFFFu, 0x17FFFFFFFull},
        {0x00000000u, 0x200000000ull},   // wrapped again, to 0 itself
        {0x00000005u, 0x200000005ull},
    };
    DWORD readings[sizeof(steps) / sizeof(steps[0])];
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) readings[i] = steps[i].reading;
    g_readings = readings;
    g_nextReading = 0;
    LONGLONG volatile state = 0;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        EXPECT_EQ(pl::ExtendTickCount(&state, &NextReading), steps[i].count) << "step " << i;
    }
    EXPECT_EQ(g_nextReading, sizeof(steps) / sizeof(steps[0])) << "one reading per call";
}

TEST(WrappingTickCount, StateCarriesOnFromAnEarlierCount) {
    const DWORD readings[] = {100};
    g_readings = readings;
    g_nextReading = 0;
    LONGLONG volatile state = static_cast<LONGLONG>(0x300000200ull);  // 3 wraparounds, last reading 0x200
    EXPECT_EQ(pl::ExtendTickCount(&state, &NextReading), 0x400000064ull);
    EXPECT_EQ(static_cast<ULONGLONG>(state), 0x400000064ull);
}

}  // namespace
