#include "common/services/Registry.h"

const wchar_t kProductKey[] = L"SOFTWARE\\Penlark";
const wchar_t kDebugKey[] = L"SOFTWARE\\PenlarkDebug";

namespace {

const wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const DWORD kStringBufferUnits = 1024;

class RegistryKey {
public:
    RegistryKey(HKEY root, const wchar_t* path, REGSAM access) {
        if (RegOpenKeyExW(root, path, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

bool ReadRegistryDword(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, DWORD& value) {
    RegistryKey key(root, keyPath, KEY_READ);
    if (!key.Get()) return false;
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
    RegistryKey key(root, keyPath, KEY_READ);
    if (!key.Get()) return false;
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

bool ReadProductFlag(const wchar_t* valueName, bool defaultValue) {
    DWORD value = 0;
    if (!ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, valueName, value)) return defaultValue;
    return value != 0;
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
