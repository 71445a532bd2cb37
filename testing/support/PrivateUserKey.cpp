#include "testing/support/PrivateUserKey.h"

#include <shlwapi.h>

#include <gtest/gtest.h>

namespace pltest {

namespace {

std::wstring g_path;

class PrivateUserKey : public ::testing::Environment {
public:
    void SetUp() override {
        const std::wstring path = L"Software\\PenlarkTest\\" + std::to_wstring(GetCurrentProcessId());
        SHDeleteKeyW(HKEY_CURRENT_USER, path.c_str());  // left by an earlier process of the same id
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr));
        const LONG overridden = RegOverridePredefKey(HKEY_CURRENT_USER, key);
        RegCloseKey(key);  // the override holds its own handle
        ASSERT_EQ(ERROR_SUCCESS, overridden);
        g_path = path;
    }
    void TearDown() override {
        if (g_path.empty()) return;
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        SHDeleteKeyW(HKEY_CURRENT_USER, g_path.c_str());
        g_path.clear();
    }
};

// Registered before main runs; GoogleTest sets it up once the tests are chosen, so listing the tests
// (as ctest's discovery does) touches no key.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new PrivateUserKey);

}  // namespace

std::wstring PrivateUserKeyPath() { return g_path; }

}  // namespace pltest
