#include "common/html/HostedBrowser.h"

#include "common/html/WebBrowserHost.h"

namespace pl {
namespace {

HostedBrowserFactory g_factory;

}  // namespace

HostedBrowserFactory SetHostedBrowserFactory(HostedBrowserFactory factory) {
    HostedBrowserFactory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

std::unique_ptr<HostedBrowser> CreateHostedBrowser() { return g_factory ? g_factory() : CreateWebBrowserHost(); }

}  // namespace pl
