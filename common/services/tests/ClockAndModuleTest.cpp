#include <gtest/gtest.h>

#include "common/services/Clock.h"
#include "common/services/Paths.h"
#include "common/services/tests/TestSupport.h"

namespace {

using pl::ElapsedMilliseconds;
using pl::GetCurrentModule;
using pl::GetModuleFilePath;
using pl::GetModuleFolder;
using pl::GetProductName;
using pl::GetTickMilliseconds;
using pl::MillisecondsSince;

DWORD ExpectedTickNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    const ULONGLONG unixMs = (t.QuadPart - 116444736000000000ULL) / 10000;
    return static_cast<DWORD>((unixMs / 1000) % 1048576 * 1000 + unixMs % 1000);
}

TEST(Clock, TickFollowsTheTimeOfDayAndWraps) {
    const DWORD before = ExpectedTickNow();
    const DWORD tick = GetTickMilliseconds();
    const DWORD after = ExpectedTickNow();
    EXPECT_LT(tick, 1048576000u);
    EXPECT_LE(ElapsedMilliseconds(before, tick), ElapsedMilliseconds(before, after));
    EXPECT_LT(ElapsedMilliseconds(before, after), 1000u);
    EXPECT_LT(MillisecondsSince(tick), 60000u);

    EXPECT_EQ(ElapsedMilliseconds(1048575900, 100), 200u);  // 100 ms either side of the wrap
    EXPECT_EQ(ElapsedMilliseconds(100, 350), 250u);
}

TEST(ModulePaths, PathsOfTheRunningProgram) {
    const std::wstring path = GetModuleFilePath(nullptr);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.size() - 4), L".exe");
    EXPECT_EQ(GetModuleFolder(), pltest::TestBinFolder());
    EXPECT_EQ(GetModuleFolder(nullptr) + path.substr(path.rfind(L'\\') + 1), path);
    // The services are linked into this program: the module holding them is the executable.
    EXPECT_EQ(GetCurrentModule(), GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleFolder(GetModuleHandleW(L"kernel32.dll")).back(), L'\\');

    const HMODULE notAModule = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x10));
    EXPECT_EQ(GetModuleFilePath(notAModule), L"");
    EXPECT_EQ(GetModuleFolder(notAModule), L"");
    EXPECT_EQ(GetProductName(), L"Penlark");
}

}  // namespace
