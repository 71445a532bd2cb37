// A program with its own HKEY_CURRENT_USER: what it writes there lands below its private key, which
// another process finds under the real user's key, and not where the product's key is.
#include <windows.h>

#include <gtest/gtest.h>

#include "testing/support/Peer.h"
#include "testing/support/PrivateUserKey.h"

namespace {

const wchar_t kKey[] = L"Software\\Penlark";
const wchar_t kValue[] = L"PrivateUserKeyProbe";

TEST(PrivateUserKey, WritesOfThisProcessLandBelowItsOwnKey) {
    const std::wstring own = pltest::PrivateUserKeyPath();
    ASSERT_EQ(L"Software\\PenlarkTest\\" + std::to_wstring(GetCurrentProcessId()), own);

    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one));
    RegCloseKey(key);

    const std::wstring peer = pltest::SiblingPath(L"pltest_peer.exe");
    const std::wstring quoted = std::wstring(L" ") + kValue;
    EXPECT_EQ(0, pltest::RunPeer(peer, L"value " + std::wstring(kKey) + quoted, 30000))
        << "the real product key got it";
    EXPECT_EQ(1, pltest::RunPeer(peer, L"value " + own + L"\\" + kKey + quoted, 30000)) << "not below the private key";
}

}  // namespace
