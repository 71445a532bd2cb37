#pragma once
// The ActiveX container in which an HTML window hosts the real WebBrowser control: client site,
// in-place site and frame, IDocHostUIHandler (which hands the page its window.external), the host's
// ambient properties through IDispatch, and an IServiceProvider that passes the control's service
// requests (the internet security manager among them) to the host's site.

#include <memory>

#include "common/html/HostedBrowser.h"

namespace pl {

std::unique_ptr<HostedBrowser> CreateWebBrowserHost();

}  // namespace pl
