// The handle holders close what they hold exactly once, hand it over on a move or a release, and treat
// their kind's empty value (null, or INVALID_HANDLE_VALUE for files) as nothing to close.
#include "common/win/ScopedHandles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

bool IsOpenHandle(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

bool IsOpenKey(HKEY key) {
    DWORD subKeys = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

TEST(ScopedHandles, AKernelHandleIsClosedOnceWhereverItWasMovedTo) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    {
        pl::ScopedHandle first(event);
        pl::ScopedHandle second(std::move(first));
        EXPECT_FALSE(first.Valid());
        EXPECT_EQ(second.Get(), event);
        pl::ScopedHandle third;
        third = std::move(second);
        EXPECT_TRUE(IsOpenHandle(event));
    }
    EXPECT_FALSE(IsOpenHandle(event));
}

TEST(ScopedHandles, ReleaseHandsTheHandleOverAndResetClosesIt) {
    pl::ScopedHandle holder(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE released = holder.Release();
    EXPECT_FALSE(holder);
    EXPECT_TRUE(IsOpenHandle(released));
    holder.Reset(released);
    holder.Reset();
    EXPECT_FALSE(IsOpenHandle(released));
}

TEST(ScopedHandles, AFileHolderIsEmptyWithInvalidHandleValue) {
    pl::ScopedFile none(CreateFileW(L"Z:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(none.Get(), INVALID_HANDLE_VALUE);

    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path = std::wstring(folder) + L"pl_scoped_file_test.tmp";
    HANDLE raw = INVALID_HANDLE_VALUE;
    {
        pl::ScopedFile file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.Valid());
        raw = file.Get();
    }
    EXPECT_FALSE(IsOpenHandle(raw));
    // Closed: the file opens again without sharing.
    pl::ScopedFile again(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(again.Valid());
    again.Reset();
    DeleteFileW(path.c_str());
}

TEST(ScopedHandles, AKeyOpensIntoItsHolderAndClosesWithIt) {
    HKEY raw = nullptr;
    {
        pl::ScopedKey key = pl::OpenScopedKey(HKEY_CURRENT_USER, L"Software", KEY_READ);
        ASSERT_TRUE(key.Valid());
        raw = key.Get();
        EXPECT_TRUE(IsOpenKey(raw));
    }
    EXPECT_FALSE(IsOpenKey(raw));
    EXPECT_FALSE(pl::OpenScopedKey(HKEY_CURRENT_USER, L"Software\\PLNoSuchKeyForTheHolderTest", KEY_READ).Valid());

    pl::ScopedKey reopened;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, reopened.Out()), ERROR_SUCCESS);
    const HKEY first = reopened.Get();
    // Out closes what the holder had before it gives the slot.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, reopened.Out()), ERROR_SUCCESS);
    EXPECT_TRUE(IsOpenKey(reopened.Get()));
    if (first != reopened.Get()) EXPECT_FALSE(IsOpenKey(first));
}

}  // namespace
