#include "common/services/Registry.h"

#include "common/services/Paths.h"
#include "common/services/core/RegistryUpdateRequest.h"
#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireProtocol.h"

namespace pl {

const wchar_t kProductKey[] = L"SOFTWARE\\Penlark";
const wchar_t kProfilesKey[] = L"SOFTWARE\\Penlark\\Profiles";
const wchar_t kSoftwareUrlsKey[] = L"SOFTWARE\\Penlark\\SoftwareUrls";
const wchar_t kDebugKey[] = L"SOFTWARE\\PenlarkDebug";
const wchar_t kUserIdValue[] = L"UserID";

namespace {

const wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const DWORD kStringBufferUnits = 1024;
const DWORD kEnumNameUnits = 128;
const DWORD kEnumDataBytes = 256;
// The manager window runs on the resident program's user-interface thread; a hung one must not freeze
// the browser that sends the write.
const UINT kBrokeredWriteTimeoutMs = 5000;

bool WriteValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD type, const void* data,
                DWORD size) {
    const ScopedKey key = OpenScopedKey(root, keyPath, KEY_SET_VALUE);
    if (!key) return false;
    return RegSetValueExW(key.Get(), valueName, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

void AppendProfile(DWORD value, const wchar_t* name, void* context) {
    ServerProfile profile;
    profile.number = static_cast<int32_t>(value);
    profile.name = ToU16(name);
    static_cast<std::vector<ServerProfile>*>(context)->push_back(profile);
}

}  // namespace

bool ReadRegistryDword(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD& value) {
    const ScopedKey key = OpenScopedKey(root, keyPath, KEY_READ);
    if (!key) return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    if (type != REG_DWORD || size != sizeof(data)) return false;
    value = data;
    return true;
}

bool ReadRegistryString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, std::wstring& value) {
    const ScopedKey key = OpenScopedKey(root, keyPath, KEY_READ);
    if (!key) return false;
    wchar_t buffer[kStringBufferUnits];
    DWORD type = 0;
    DWORD size = sizeof(buffer);
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    if (size == 0) {
        value.clear();
        return true;
    }
    const DWORD units = size / sizeof(wchar_t);
    if (size % sizeof(wchar_t) != 0 || buffer[units - 1] != L'\0') return false;
    value.assign(buffer, units - 1);
    return true;
}

bool SendRegistryUpdateRequest(const wchar_t* valueName, const std::wstring& text, bool isDword, DWORD value) {
    HWND manager = FindResidentWindow();
    if (manager == nullptr) return false;
    const std::vector<uint8_t> payload = BuildRegistryUpdateRequest(
        isDword ? RegistryValueKind::Dword : RegistryValueKind::String, ToU16(valueName), ToU16(text), value);
    SendCopyData(manager, nullptr, wire::manager::PLCD_REGISTRY_WRITE, payload.data(), payload.size(),
                 kBrokeredWriteTimeoutMs);
    return true;
}

bool StoreRegistryDword(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD value) {
    if (IsIEProtectedMode()) return SendRegistryUpdateRequest(valueName, std::wstring(), true, value);
    return WriteValue(root, keyPath, valueName, REG_DWORD, &value, sizeof(value));
}

bool StoreRegistryString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, const std::wstring& text) {
    if (IsIEProtectedMode()) return SendRegistryUpdateRequest(valueName, text, false, 0);
    return WriteValue(root, keyPath, valueName, REG_SZ, text.c_str(),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

HKEY OpenRegistryKey(HKEY root, const wchar_t* keyPath, bool forReading) {
    return OpenScopedKey(root, keyPath, forReading ? KEY_READ : KEY_WRITE).Release();
}

bool CreateRegistryKey(HKEY parent, const wchar_t* subKey, HKEY* created) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    ScopedKey key(opened);
    if (created) *created = key.Release();
    return true;
}

bool CreateRegistrySubKey(HKEY root, const wchar_t* keyPath, const wchar_t* subKey, HKEY* created) {
    const ScopedKey parent = OpenScopedKey(root, keyPath, KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY);
    if (!parent) return false;
    return CreateRegistryKey(parent.Get(), subKey, created);
}

bool DeleteRegistryValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName) {
    const ScopedKey key = OpenScopedKey(root, keyPath, KEY_SET_VALUE);
    if (!key) return false;
    return RegDeleteValueW(key.Get(), valueName) == ERROR_SUCCESS;
}

bool EnumRegistryDwordValues(HKEY key, RegistryDwordCallback callback, void* context) {
    for (DWORD index = 0;; ++index) {
        wchar_t name[kEnumNameUnits];
        BYTE data[kEnumDataBytes];
        DWORD nameUnits = kEnumNameUnits;
        DWORD dataBytes = kEnumDataBytes;
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameUnits, nullptr, &type, data, &dataBytes) != ERROR_SUCCESS) break;
        if (type != REG_DWORD || dataBytes != sizeof(DWORD)) continue;
        DWORD value = 0;
        CopyMemory(&value, data, sizeof(value));
        if (callback) callback(value, name, context);
    }
    return true;
}

std::vector<ServerProfile> LoadProfilesFromRegistry() {
    std::vector<ServerProfile> profiles;
    const ScopedKey key = OpenScopedKey(HKEY_CURRENT_USER, kProfilesKey, KEY_READ);
    if (key) EnumRegistryDwordValues(key.Get(), &AppendProfile, &profiles);
    return profiles;
}

bool ReadUserId(std::wstring& userId) {
    std::wstring value;
    if (ReadRegistryString(HKEY_CURRENT_USER, kProductKey, kUserIdValue, value) && !value.empty() && value != L"0") {
        userId = value;
        return true;
    }
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, kUserIdValue, userId);
}

bool ReadInstalledVersion(std::wstring& version) {
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kProductKey, L"Version", version);
}

bool ReadDistId(DWORD& distId) { return ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"DistID", distId); }

DWORD ReadShortcutKeyCode() {
    DWORD code = 0;
    ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, L"ShortCutID", code);
    return code;
}

bool ReadProductFlag(const wchar_t* valueName, bool defaultValue) {
    DWORD value = 0;
    if (!ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, valueName, value)) return defaultValue;
    return value != 0;
}

bool IsSingletonEditorEnabled() { return ReadProductFlag(L"UseSingletonPlEditor", true); }

std::wstring ReadProxyServerSetting() {
    std::wstring server;
    ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"ProxyServer", server);
    return server;
}

std::wstring ReadProxyServer() {
    return ReadProductFlag(L"ProxyEnable", false) ? ReadProxyServerSetting() : std::wstring();
}

std::wstring ReadIEProxyServer() {
    DWORD enabled = 0;
    if (!ReadRegistryDword(HKEY_CURRENT_USER, kInternetSettingsKey, L"ProxyEnable", enabled) || !enabled) {
        return std::wstring();
    }
    std::wstring server;
    ReadRegistryString(HKEY_CURRENT_USER, kInternetSettingsKey, L"ProxyServer", server);
    return server;
}

bool StoreProxyEnabled(bool enabled) {
    return StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"ProxyEnable", enabled ? 1 : 0);
}

bool StoreProxyServer(const std::wstring& server) {
    return StoreRegistryString(HKEY_CURRENT_USER, kProductKey, L"ProxyServer", server);
}

}  // namespace pl
