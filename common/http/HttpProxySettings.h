#pragma once
// The product's proxy choice in the current user's product key: "ProxyEnable" (REG_DWORD) and
// "ProxyServer" (REG_SZ).

#include <string>

namespace pl {

// "ProxyServer" when "ProxyEnable" is set, else empty.
std::wstring ReadProductProxyServer();
// Remembers a proxy that worked: a non-empty one enables it and stores it; an empty one disables
// the product proxy. The key is not created; false when it cannot be written.
bool StoreProductProxyChoice(const std::wstring& proxy);

}  // namespace pl
