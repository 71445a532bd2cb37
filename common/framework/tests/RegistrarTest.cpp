#include "common/framework/Registrar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pl::KeyRemoval;
using pl::Registrar;
using pl::RegistryKey;
using pl::RegistryValue;

// A scratch key of this test process under HKEY_CURRENT_USER, removed whole afterwards.
class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = L"Software\\PLFrameworkTests\\Registrar" + std::to_wstring(GetCurrentProcessId());
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, path_);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &root_, nullptr));
        registrar_.SetReplacement(L"MODULE", L"C:\\dir\\server.dll");
        registrar_.SetReplacement(L"CLSID", L"{11111111-2222-3333-4444-555555555555}");
    }
    void TearDown() override {
        if (root_) RegCloseKey(root_);
        pl::DeleteRegistryTree(HKEY_CURRENT_USER, path_);
        // Only when empty; the key is this process's own (a private HKEY_CURRENT_USER), so no other test
        // process can be creating its own scratch key below it at the same time.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PLFrameworkTests");
    }

    bool KeyExists(const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    bool ReadText(const std::wstring& path, const wchar_t* name, std::wstring& text) {
        wchar_t buffer[512] = {};
        DWORD bytes = sizeof buffer - sizeof(wchar_t), type = 0;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        const LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
        RegCloseKey(key);
        if (error != ERROR_SUCCESS || type != REG_SZ) return false;
        text.assign(buffer);
        return true;
    }
    bool ReadDword(const std::wstring& path, const wchar_t* name, DWORD& value) {
        DWORD bytes = sizeof value, type = 0;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        const LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
        RegCloseKey(key);
        return error == ERROR_SUCCESS && type == REG_DWORD;
    }
    void WriteText(const std::wstring& path, const wchar_t* name, const wchar_t* text) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // The shape of a class registration: a shared parent that stays, a class key replaced whole, a
    // program id removed whole.
    std::vector<RegistryKey> ClassTable() {
        return {
            {L"CLSID", KeyRemoval::Keep, {}},
            {L"CLSID\\%CLSID%", KeyRemoval::Replace, {RegistryValue::Default(L"Test Class")}},
            {L"CLSID\\%CLSID%\\InprocServer32", KeyRemoval::Remove,
             {RegistryValue::Default(L"%MODULE%"), RegistryValue::Text(L"ThreadingModel", L"Apartment")}},
            {L"CLSID\\%CLSID%\\Programmable", KeyRemoval::Remove, {}},
            {L"CLSID\\%CLSID%\\Elevation", KeyRemoval::Remove,
             {RegistryValue::Default(L""), RegistryValue::Dword(L"Enabled", 1)}},
            {L"PL.Test.1", KeyRemoval::Remove, {RegistryValue::Default(L"100%% sure")}},
            {L"PL.Test.1\\CLSID", KeyRemoval::Remove, {RegistryValue::Default(L"%CLSID%")}},
        };
    }

    std::wstring path_;
    HKEY root_ = nullptr;
    Registrar registrar_;
};

const wchar_t kClassKey[] = L"CLSID\\{11111111-2222-3333-4444-555555555555}";

TEST_F(RegistrarTest, RegisterWritesKeysAndValuesWithReplacements) {
    ASSERT_EQ(S_OK, registrar_.Register(root_, ClassTable()));
    std::wstring text;
    ASSERT_TRUE(ReadText(kClassKey, nullptr, text));
    EXPECT_EQ(L"Test Class", text);
    ASSERT_TRUE(ReadText(std::wstring(kClassKey) + L"\\InprocServer32", nullptr, text));
    EXPECT_EQ(L"C:\\dir\\server.dll", text);
    ASSERT_TRUE(ReadText(std::wstring(kClassKey) + L"\\InprocServer32", L"ThreadingModel", text));
    EXPECT_EQ(L"Apartment", text);
    EXPECT_TRUE(KeyExists(std::wstring(kClassKey) + L"\\Programmable"));
    ASSERT_TRUE(ReadText(std::wstring(kClassKey) + L"\\Elevation", nullptr, text));
    EXPECT_EQ(L"", text);
    DWORD enabled = 0;
    ASSERT_TRUE(ReadDword(std::wstring(kClassKey) + L"\\Elevation", L"Enabled", enabled));
    EXPECT_EQ(1u, enabled);
    ASSERT_TRUE(ReadText(L"PL.Test.1", nullptr, text));
    EXPECT_EQ(L"100% sure", text);
    ASSERT_TRUE(ReadText(L"PL.Test.1\\CLSID", nullptr, text));
    EXPECT_EQ(L"{11111111-2222-3333-4444-555555555555}", text);
}

TEST_F(RegistrarTest, ReplaceKeyDropsStaleContentAndRegisteringTwiceIsFine) {
    WriteText(std::wstring(kClassKey) + L"\\LocalServer32", nullptr, L"stale.exe");
    WriteText(kClassKey, L"Stale", L"x");
    ASSERT_EQ(S_OK, registrar_.Register(root_, ClassTable()));
    ASSERT_EQ(S_OK, registrar_.Register(root_, ClassTable()));
    std::wstring text;
    EXPECT_FALSE(KeyExists(std::wstring(kClassKey) + L"\\LocalServer32"));
    EXPECT_FALSE(ReadText(kClassKey, L"Stale", text));
    EXPECT_TRUE(ReadText(std::wstring(kClassKey) + L"\\InprocServer32", nullptr, text));
}

TEST_F(RegistrarTest, UnregisterRemovesOwnedKeysWholeAndKeepsTheOthers) {
    WriteText(L"CLSID\\{other}", nullptr, L"another server's class");
    ASSERT_EQ(S_OK, registrar_.Register(root_, ClassTable()));
    // Something below an owned key that the table does not name goes with it.
    WriteText(std::wstring(kClassKey) + L"\\Implemented Categories\\{x}", nullptr, L"");

    ASSERT_EQ(S_OK, registrar_.Unregister(root_, ClassTable()));
    EXPECT_FALSE(KeyExists(kClassKey));
    EXPECT_FALSE(KeyExists(L"PL.Test.1"));
    EXPECT_TRUE(KeyExists(L"CLSID"));
    EXPECT_TRUE(KeyExists(L"CLSID\\{other}"));
    // Nothing left to remove is not a failure.
    EXPECT_EQ(S_OK, registrar_.Unregister(root_, ClassTable()));
}

TEST_F(RegistrarTest, UnregisterOfAKeptKeyRemovesOnlyItsNamedValues) {
    const std::vector<RegistryKey> table = {
        {L"Shared\\Run", KeyRemoval::Keep, {RegistryValue::Text(L"Ours", L"%MODULE%")}},
    };
    WriteText(L"Shared\\Run", L"Theirs", L"other.exe");
    ASSERT_EQ(S_OK, registrar_.Register(root_, table));
    std::wstring text;
    ASSERT_TRUE(ReadText(L"Shared\\Run", L"Ours", text));

    ASSERT_EQ(S_OK, registrar_.Unregister(root_, table));
    EXPECT_FALSE(ReadText(L"Shared\\Run", L"Ours", text));
    ASSERT_TRUE(ReadText(L"Shared\\Run", L"Theirs", text));
    EXPECT_EQ(L"other.exe", text);
}

TEST_F(RegistrarTest, BadTablesFailBeforeAnythingIsWrittenOrRemoved) {
    struct Case {
        const wchar_t* label;
        RegistryKey bad;
    };
    const Case cases[] = {
        {L"unknown replacement in a path", {L"CLSID\\%NOSUCH%", KeyRemoval::Remove, {}}},
        {L"unknown replacement in a value", {L"A", KeyRemoval::Remove, {RegistryValue::Default(L"%NOSUCH%")}}},
        {L"unterminated replacement", {L"A", KeyRemoval::Remove, {RegistryValue::Default(L"50%")}}},
        {L"path that expands to nothing", {L"%EMPTY%", KeyRemoval::Remove, {}}},
        {L"empty segment", {L"CLSID\\\\x", KeyRemoval::Remove, {}}},
        {L"leading separator", {L"\\CLSID", KeyRemoval::Remove, {}}},
    };
    registrar_.SetReplacement(L"EMPTY", L"");
    WriteText(L"Existing", nullptr, L"kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.label, c.label + wcslen(c.label)));
        const std::vector<RegistryKey> table = {{L"First", KeyRemoval::Remove, {}}, c.bad};
        EXPECT_EQ(E_INVALIDARG, registrar_.Register(root_, table));
        EXPECT_FALSE(KeyExists(L"First"));
        EXPECT_EQ(E_INVALIDARG, registrar_.Unregister(root_, table));
        EXPECT_TRUE(KeyExists(L"Existing"));
    }
}

TEST(RegistryTreeTest, DeletesNestedKeysAndAcceptsAMissingKey) {
    const std::wstring path = L"Software\\PLFrameworkTests\\Tree" + std::to_wstring(GetCurrentProcessId());
    HKEY key = nullptr;
    for (const wchar_t* sub : {L"\\a\\b\\c", L"\\a\\d", L"\\e"}) {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (path + sub).c_str(), 0, nullptr, 0, KEY_WRITE,
                                                 nullptr, &key, nullptr));
        RegCloseKey(key);
    }
    EXPECT_EQ(ERROR_SUCCESS, pl::DeleteRegistryTree(HKEY_CURRENT_USER, path));
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_SUCCESS, pl::DeleteRegistryTree(HKEY_CURRENT_USER, path));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, pl::DeleteRegistryTree(HKEY_CURRENT_USER, L""));
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PLFrameworkTests");
}

TEST(GuidTextTest, BracedUppercaseForm) {
    const GUID guid = {0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    EXPECT_EQ(L"{12345678-9ABC-DEF0-0123-456789ABCDEF}", pl::GuidToString(guid));
}

}  // namespace
