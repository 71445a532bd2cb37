#include "common/http/HttpProxySettings.h"

#include "common/services/Registry.h"

namespace pl {

std::wstring ReadProductProxyServer() { return ReadProxyServer(); }

bool StoreProductProxyChoice(const std::wstring& proxy) {
    if (proxy.empty()) return StoreProxyEnabled(false);
    const bool enabled = StoreProxyEnabled(true);
    return StoreProxyServer(proxy) && enabled;
}

}  // namespace pl
