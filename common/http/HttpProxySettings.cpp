#include "common/http/HttpProxySettings.h"

#include <windows.h>

#include "common/services/Registry.h"

std::wstring ReadProductProxyServer() {
    if (!ReadProductFlag(L"ProxyEnable", false)) return std::wstring();
    std::wstring server;
    ReadRegistryString(HKEY_CURRENT_USER, kProductKey, L"ProxyServer", server);
    return server;
}

namespace {

bool StoreProductValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    const bool stored = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

bool StoreProxyEnabledValue(bool enabled) {
    const DWORD value = enabled ? 1 : 0;
    return StoreProductValue(L"ProxyEnable", REG_DWORD, &value, sizeof(value));
}

bool StoreProxyServerValue(const std::wstring& server) {
    return StoreProductValue(L"ProxyServer", REG_SZ, server.c_str(),
                             static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

bool StoreProductProxyChoice(const std::wstring& proxy) {
    if (proxy.empty()) return StoreProxyEnabledValue(false);
    const bool enabled = StoreProxyEnabledValue(true);
    return StoreProxyServerValue(proxy) && enabled;
}
