// Registry reads and stores against the real registry of the prefix: scratch keys where a function takes
// a key, the product's keys (saved and restored) where it names them itself.
#include "common/services/Registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/services/core/RegistryUpdateRequest.h"
#include "common/services/tests/TestSupport.h"

namespace {

using pl::CreateRegistryKey;
using pl::CreateRegistrySubKey;
using pl::DeleteRegistryValue;
using pl::EnumRegistryDwordValues;
using pl::IsSingletonEditorEnabled;
using pl::kProductKey;
using pl::kProfilesKey;
using pl::kUserIdValue;
using pl::LoadProfilesFromRegistry;
using pl::OpenRegistryKey;
using pl::ReadDistId;
using pl::ReadIEProxyServer;
using pl::ReadInstalledVersion;
using pl::ReadProductFlag;
using pl::ReadProxyServer;
using pl::ReadProxyServerSetting;
using pl::ReadRegistryDword;
using pl::ReadRegistryString;
using pl::ReadShortcutKeyCode;
using pl::ReadUserId;
using pl::SendRegistryUpdateRequest;
using pl::StoreProxyEnabled;
using pl::StoreProxyServer;
using pl::StoreRegistryDword;
using pl::StoreRegistryString;

using testsupport::RegistryKeySnapshot;
using testsupport::ScopedProtectedMode;
using testsupport::WindowThread;

const wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A key of its own below HKCU\Software\PenlarkTests, removed at the end.
class ScratchKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = L"Software\\PenlarkTests\\" + testsupport::UniqueName(L"key");
        snapshot_.reset(new RegistryKeySnapshot(HKEY_CURRENT_USER, path_));
    }
    void TearDown() override {
        snapshot_.reset();
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, path_);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PenlarkTests");
    }
    const wchar_t* Path() const { return path_.c_str(); }
    RegistryKeySnapshot& Key() { return *snapshot_; }

    std::wstring path_;
    std::unique_ptr<RegistryKeySnapshot> snapshot_;
};

TEST_F(ScratchKeyTest, DwordReadAcceptsOnlyFourByteDwords) {
    const DWORD seven = 7;
    const ULONGLONG qword = 5;
    const WORD shortData = 3;
    ASSERT_TRUE(Key().PutDword(L"dword", 7));
    ASSERT_TRUE(Key().PutString(L"text", L"7"));
    ASSERT_TRUE(Key().Put(L"qword", REG_QWORD, &qword, sizeof(qword)));
    ASSERT_TRUE(Key().Put(L"binary", REG_BINARY, &seven, sizeof(seven)));
    ASSERT_TRUE(Key().Put(L"short", REG_DWORD, &shortData, sizeof(shortData)));
    struct Case {
        const wchar_t* key;
        const wchar_t* name;
        bool ok;
        DWORD value;
    };
    const std::wstring missingKey = path_ + L"\\missing";
    const Case cases[] = {
        {Path(), L"dword", true, 7},       {Path(), L"text", false, 99},   {Path(), L"qword", false, 99},
        {Path(), L"binary", false, 99},    {Path(), L"short", false, 99},  {Path(), L"absent", false, 99},
        {missingKey.c_str(), L"dword", false, 99},
    };
    for (const auto& c : cases) {
        DWORD value = 99;
        EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, c.key, c.name, value), c.ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(ScratchKeyTest, StringReadTakesUpTo1023TerminatedCharacters) {
    const std::wstring fits(1023, L'f');
    const std::wstring tooLong(1024, L't');
    ASSERT_TRUE(Key().PutString(L"plain", L"Penlark \u00e9"));
    ASSERT_TRUE(Key().Put(L"expand", REG_EXPAND_SZ, L"%TEMP%\\x", sizeof(L"%TEMP%\\x")));
    ASSERT_TRUE(Key().Put(L"empty", REG_SZ, nullptr, 0));
    ASSERT_TRUE(Key().PutString(L"fits", fits));
    ASSERT_TRUE(Key().PutString(L"tooLong", tooLong));
    ASSERT_TRUE(Key().Put(L"multi", REG_MULTI_SZ, L"a\0b\0", sizeof(L"a\0b\0")));
    ASSERT_TRUE(Key().PutDword(L"dword", 1));
    // Texts stored without their NUL, and one whose NUL a stray byte follows. The system adds the NUL a
    // caller forgot when the unit just after the data is one, so the unit after these is not.
    const std::wstring unterminated = L"abcX";
    const wchar_t strayByte[] = {L'a', L'b', 0, L'X', 0};
    const std::wstring fullBuffer = std::wstring(1024, L'u') + L"X";
    ASSERT_TRUE(Key().Put(L"noNul", REG_SZ, unterminated.c_str(), 3 * sizeof(wchar_t)));
    ASSERT_TRUE(Key().Put(L"oddSize", REG_SZ, strayByte, 3 * sizeof(wchar_t) + 1));
    ASSERT_TRUE(Key().Put(L"fullNoNul", REG_SZ, fullBuffer.c_str(), 1024 * sizeof(wchar_t)));
    for (const auto& stored : {std::make_pair(L"noNul", 6u), std::make_pair(L"oddSize", 7u),
                               std::make_pair(L"fullNoNul", 2048u)}) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(Key().Get(stored.first, type, data));
        ASSERT_EQ(data.size(), stored.second) << "precondition: stored as given, " << stored.first;
    }
    struct Case {
        const wchar_t* name;
        bool ok;
        std::wstring value;
    };
    const Case cases[] = {
        {L"plain", true, L"Penlark \u00e9"}, {L"expand", true, L"%TEMP%\\x"}, {L"empty", true, L""},
        {L"fits", true, fits},               {L"tooLong", false, L"keep"},
        {L"multi", false, L"keep"},          {L"dword", false, L"keep"},      {L"absent", false, L"keep"},
        {L"noNul", false, L"keep"},          {L"oddSize", false, L"keep"},    {L"fullNoNul", false, L"keep"},
    };
    for (const auto& c : cases) {
        std::wstring value = L"keep";
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, Path(), c.name, value), c.ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(ScratchKeyTest, DirectStoresWriteExistingKeysAndCreateNothing) {
    ScopedProtectedMode notProtected(false);
    ASSERT_TRUE(StoreRegistryDword(HKEY_CURRENT_USER, Path(), L"number", 0xCAFE));
    ASSERT_TRUE(StoreRegistryString(HKEY_CURRENT_USER, Path(), L"text", L"abc"));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(Key().Get(L"number", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(data, std::vector<BYTE>({0xFE, 0xCA, 0, 0}));
    ASSERT_TRUE(Key().Get(L"text", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(data, std::vector<BYTE>({'a', 0, 'b', 0, 'c', 0, 0, 0}));  // the NUL is written

    const std::wstring missing = path_ + L"\\missing";
    EXPECT_FALSE(StoreRegistryDword(HKEY_CURRENT_USER, missing.c_str(), L"number", 1));
    EXPECT_FALSE(StoreRegistryString(HKEY_CURRENT_USER, missing.c_str(), L"text", L"x"));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, missing.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
        << "a store created the key";
}

TEST_F(ScratchKeyTest, KeyPrimitives) {
    HKEY reading = OpenRegistryKey(HKEY_CURRENT_USER, Path(), true);
    ASSERT_NE(reading, nullptr);
    EXPECT_NE(RegSetValueExW(reading, L"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4), ERROR_SUCCESS)
        << "a key opened for reading took a write";
    RegCloseKey(reading);
    HKEY writing = OpenRegistryKey(HKEY_CURRENT_USER, Path(), false);
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(RegSetValueExW(writing, L"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4), ERROR_SUCCESS);
    RegCloseKey(writing);
    EXPECT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, (path_ + L"\\none").c_str(), true), nullptr);

    HKEY created = nullptr;
    ASSERT_TRUE(CreateRegistrySubKey(HKEY_CURRENT_USER, Path(), L"child", &created));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(RegSetValueExW(created, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\2\0\0\0"), 4), ERROR_SUCCESS);
    RegCloseKey(created);
    EXPECT_TRUE(CreateRegistrySubKey(HKEY_CURRENT_USER, Path(), L"child"));  // opens the existing one
    EXPECT_FALSE(CreateRegistrySubKey(HKEY_CURRENT_USER, (path_ + L"\\none").c_str(), L"child"));
    HKEY probe = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (path_ + L"\\none").c_str(), 0, KEY_READ, &probe), ERROR_SUCCESS);

    HKEY parent = OpenRegistryKey(HKEY_CURRENT_USER, Path(), true);
    EXPECT_TRUE(CreateRegistryKey(parent, L"second"));
    RegCloseKey(parent);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (path_ + L"\\second").c_str(), 0, KEY_READ, &probe), ERROR_SUCCESS);
    RegCloseKey(probe);

    EXPECT_TRUE(DeleteRegistryValue(HKEY_CURRENT_USER, Path(), L"x"));
    EXPECT_FALSE(DeleteRegistryValue(HKEY_CURRENT_USER, Path(), L"x"));
    EXPECT_FALSE(Key().Has(L"x"));
}

struct Collected {
    std::vector<std::pair<std::wstring, DWORD>> values;
};

void Collect(DWORD value, const wchar_t* name, void* context) {
    static_cast<Collected*>(context)->values.emplace_back(name, value);
}

TEST_F(ScratchKeyTest, DwordEnumerationSkipsOtherTypesAndEndsAtOversizedValues) {
    struct Case {
        const char* name;
        std::wstring stopperName;
        DWORD stopperType;
        size_t stopperBytes;
        bool ends;
    };
    const Case cases[] = {
        {"127-character name is read", L"c" + std::wstring(126, L'n'), REG_DWORD, 4, false},
        {"128-character name ends it", L"c" + std::wstring(127, L'n'), REG_DWORD, 4, true},
        {"256 data bytes are read", L"c blob", REG_BINARY, 256, false},
        {"257 data bytes end it", L"c blob", REG_BINARY, 257, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Key().ClearValues();
        const std::vector<BYTE> bytes(c.stopperBytes, 1);
        // Names in alphabetical order too: Windows enumerates in the order of writing, Wine sorts.
        ASSERT_TRUE(Key().PutDword(L"a first", 1));
        ASSERT_TRUE(Key().PutString(L"b text", L"skipped"));
        ASSERT_TRUE(Key().Put(c.stopperName, c.stopperType, bytes.data(), static_cast<DWORD>(bytes.size())));
        ASSERT_TRUE(Key().PutDword(L"d last", 3));

        HKEY key = OpenRegistryKey(HKEY_CURRENT_USER, Path(), true);
        Collected seen;
        EXPECT_TRUE(EnumRegistryDwordValues(key, &Collect, &seen));
        RegCloseKey(key);

        std::vector<std::pair<std::wstring, DWORD>> expected = {{L"a first", 1}};
        if (!c.ends && c.stopperType == REG_DWORD) expected.emplace_back(c.stopperName, 0x01010101);
        if (!c.ends) expected.emplace_back(L"d last", 3);
        EXPECT_EQ(seen.values, expected);
    }
}

// The product's keys, saved before and restored after each test.
class ProductKeyTest : public ::testing::Test {
protected:
    ProductKeyTest()
        : user_(HKEY_CURRENT_USER, kProductKey),
          machine_(HKEY_LOCAL_MACHINE, kProductKey),
          browser_(HKEY_CURRENT_USER, kInternetSettings) {
        user_.ClearValues();
        machine_.ClearValues();
    }
    RegistryKeySnapshot user_;
    RegistryKeySnapshot machine_;
    RegistryKeySnapshot browser_;
};

TEST_F(ProductKeyTest, UserIdFallsBackToTheMachineForMissingEmptyOrZero) {
    struct Case {
        const wchar_t* user;     // null: missing
        const wchar_t* machine;  // null: missing
        bool ok;
        std::wstring value;
    };
    const Case cases[] = {
        {L"u-17", L"m-1", true, L"u-17"}, {L"0", L"m-1", true, L"m-1"},      {L"", L"m-1", true, L"m-1"},
        {nullptr, L"m-1", true, L"m-1"},  {L"0", nullptr, false, L"keep"}, {nullptr, nullptr, false, L"keep"},
    };
    for (const auto& c : cases) {
        user_.ClearValues();
        machine_.ClearValues();
        if (c.user) {
            ASSERT_TRUE(user_.PutString(kUserIdValue, c.user));
        }
        if (c.machine) {
            ASSERT_TRUE(machine_.PutString(kUserIdValue, c.machine));
        }
        std::wstring id = L"keep";
        EXPECT_EQ(ReadUserId(id), c.ok);
        EXPECT_EQ(id, c.value);
    }
}

TEST_F(ProductKeyTest, NamedReadersKeepTheirDefaults) {
    std::wstring version = L"keep";
    EXPECT_FALSE(ReadInstalledVersion(version));
    EXPECT_EQ(version, L"keep");
    ASSERT_TRUE(machine_.PutString(L"Version", L"3.1.0.7"));
    ASSERT_TRUE(user_.PutString(L"Version", L"user's is not read"));
    EXPECT_TRUE(ReadInstalledVersion(version));
    EXPECT_EQ(version, L"3.1.0.7");

    DWORD dist = 55;
    EXPECT_FALSE(ReadDistId(dist));
    EXPECT_EQ(dist, 55u);
    ASSERT_TRUE(user_.PutDword(L"DistID", 12));
    EXPECT_TRUE(ReadDistId(dist));
    EXPECT_EQ(dist, 12u);

    EXPECT_EQ(ReadShortcutKeyCode(), 0u);
    ASSERT_TRUE(user_.PutString(L"ShortCutID", L"81"));
    EXPECT_EQ(ReadShortcutKeyCode(), 0u) << "a REG_SZ key code reads as 0";
    ASSERT_TRUE(user_.PutDword(L"ShortCutID", 0x51));
    EXPECT_EQ(ReadShortcutKeyCode(), 0x51u);
}

TEST_F(ProductKeyTest, FlagsReadDwordsOnlyAndFallBackToTheDefault) {
    EXPECT_TRUE(IsSingletonEditorEnabled());
    ASSERT_TRUE(user_.PutString(L"UseSingletonPlEditor", L"0"));
    EXPECT_TRUE(IsSingletonEditorEnabled()) << "a REG_SZ switch is ignored";
    ASSERT_TRUE(user_.PutDword(L"UseSingletonPlEditor", 0));
    EXPECT_FALSE(IsSingletonEditorEnabled());
    ASSERT_TRUE(user_.PutDword(L"UseSingletonPlEditor", 2));
    EXPECT_TRUE(IsSingletonEditorEnabled());

    EXPECT_FALSE(ReadProductFlag(L"SomeSwitch", false));
    EXPECT_TRUE(ReadProductFlag(L"SomeSwitch", true));
    ASSERT_TRUE(user_.PutDword(L"SomeSwitch", 1));
    EXPECT_TRUE(ReadProductFlag(L"SomeSwitch", false));
}

TEST_F(ProductKeyTest, ProxySettingsOfTheProductAndOfTheBrowser) {
    ScopedProtectedMode notProtected(false);
    EXPECT_EQ(ReadProxyServer(), L"");
    ASSERT_TRUE(StoreProxyServer(L"proxy.local:8080"));
    EXPECT_EQ(ReadProxyServerSetting(), L"proxy.local:8080");
    EXPECT_EQ(ReadProxyServer(), L"") << "the proxy is off";
    ASSERT_TRUE(StoreProxyEnabled(true));
    EXPECT_EQ(ReadProxyServer(), L"proxy.local:8080");
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(user_.Get(L"ProxyEnable", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(data, std::vector<BYTE>({1, 0, 0, 0}));
    ASSERT_TRUE(StoreProxyEnabled(false));
    EXPECT_EQ(ReadProxyServer(), L"");

    browser_.ClearValues();
    EXPECT_EQ(ReadIEProxyServer(), L"");
    ASSERT_TRUE(browser_.PutString(L"ProxyServer", L"ie.local:3128"));
    EXPECT_EQ(ReadIEProxyServer(), L"") << "ProxyEnable is missing";
    ASSERT_TRUE(browser_.PutDword(L"ProxyEnable", 1));
    EXPECT_EQ(ReadIEProxyServer(), L"ie.local:3128");
    ASSERT_TRUE(browser_.PutDword(L"ProxyEnable", 0));
    EXPECT_EQ(ReadIEProxyServer(), L"");
}

class ProfilesTest : public ProductKeyTest {
protected:
    ProfilesTest() : profiles_(HKEY_CURRENT_USER, kProfilesKey) { profiles_.ClearValues(); }
    RegistryKeySnapshot profiles_;
};

TEST_F(ProfilesTest, ProfilesAreTheDwordValuesInOrderUpToAnUnreadableName) {
    // Written in alphabetical order: the registry order then is the same on Windows and on Wine.
    ASSERT_TRUE(profiles_.PutDword(L"Business", 3));
    ASSERT_TRUE(profiles_.PutString(L"Business notes", L"skipped"));
    ASSERT_TRUE(profiles_.PutDword(L"Casual", 0xFFFFFFFFu));
    ASSERT_TRUE(profiles_.PutDword(L"L" + std::wstring(199, L'o'), 9));
    ASSERT_TRUE(profiles_.PutDword(L"Unreached", 4));
    const std::vector<pl::ServerProfile> profiles = LoadProfilesFromRegistry();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].name, u"Business");
    EXPECT_EQ(profiles[0].number, 3);
    EXPECT_EQ(profiles[1].name, u"Casual");
    EXPECT_EQ(profiles[1].number, -1);
}

TEST_F(ProfilesTest, MissingKeyGivesNoProfiles) {
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kProfilesKey), ERROR_SUCCESS);
    EXPECT_TRUE(LoadProfilesFromRegistry().empty());
}

// A stand-in for the resident program's manager window that records each packet it is sent.
class BrokeredWriteTest : public ProductKeyTest {
protected:
    struct Packet {
        WPARAM wParam;
        ULONG_PTR kind;
        std::vector<BYTE> bytes;
    };

    void StartManager() {
        manager_.reset(new WindowThread(L"PLTestManager", L"How to use Penlark", WS_OVERLAPPED, nullptr,
                                        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
                                            if (message != WM_COPYDATA) return false;
                                            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                                            const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
                                            packets_.push_back({wParam, data->dwData,
                                                                std::vector<BYTE>(bytes, bytes + data->cbData)});
                                            *result = TRUE;
                                            return true;
                                        }));
        ASSERT_NE(manager_->Window(), nullptr);
    }

    std::vector<Packet> packets_;  // written on the manager's thread while the sender waits
    std::unique_ptr<WindowThread> manager_;
};

TEST_F(BrokeredWriteTest, ProtectedModeSendsTheValueInsteadOfWritingIt) {
    ASSERT_EQ(FindWindowW(nullptr, L"How to use Penlark"), nullptr) << "a resident program is running";
    StartManager();
    ScopedProtectedMode protectedMode(true);

    EXPECT_TRUE(StoreRegistryDword(HKEY_LOCAL_MACHINE, kProductKey, L"LanguageID", 2));
    EXPECT_TRUE(StoreRegistryString(HKEY_CURRENT_USER, L"SOFTWARE\\Elsewhere", L"a", L"No"));
    ASSERT_EQ(packets_.size(), 2u) << "the store returns only after the manager took the packet";

    EXPECT_EQ(packets_[0].kind, 0x5678u);
    EXPECT_EQ(packets_[0].wParam, 0u);
    EXPECT_EQ(packets_[0].bytes.size(), 30u);
    EXPECT_EQ(packets_[0].bytes, pl::BuildRegistryUpdateRequest(pl::RegistryValueKind::Dword, u"LanguageID", u"", 2));
    EXPECT_EQ(packets_[1].kind, 0x5678u);
    EXPECT_EQ(packets_[1].bytes, std::vector<BYTE>({'S', 0, 0, 0, 'a', 0, 0, 0, 'N', 0, 'o', 0, 0, 0}));

    EXPECT_FALSE(machine_.Has(L"LanguageID")) << "protected mode wrote directly";
    EXPECT_FALSE(user_.Has(L"LanguageID"));
}

TEST_F(BrokeredWriteTest, ProtectedModeWithoutManagerFailsAndWritesNothing) {
    ASSERT_EQ(FindWindowW(nullptr, L"How to use Penlark"), nullptr) << "a resident program is running";
    ScopedProtectedMode protectedMode(true);
    EXPECT_FALSE(StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"LanguageID", 2));
    EXPECT_FALSE(StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"PLAutoCheck", L"No"));
    EXPECT_FALSE(StoreProxyEnabled(true));
    EXPECT_FALSE(SendRegistryUpdateRequest(L"LanguageID", L"", true, 2));
    EXPECT_FALSE(user_.Has(L"LanguageID"));
    EXPECT_FALSE(user_.Has(L"PLAutoCheck"));
    EXPECT_FALSE(user_.Has(L"ProxyEnable"));
}

}  // namespace
