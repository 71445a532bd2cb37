#pragma once
// The 64-bit Outlook security manager (osmax64.ocx with secman64.dll beside this program): created once
// and released at once to see that it can be; when it cannot, both files are registered and the
// creation is tried again. TRAY log records tell what failed.

#include <string>

namespace pl {

// programFolder ends with a backslash. True when the manager could be created.
bool RegisterOutlookSecurityManager(const std::wstring& programFolder);

}  // namespace pl
