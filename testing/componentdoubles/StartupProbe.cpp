#include "testing/componentdoubles/StartupProbe.h"

#include <windows.h>

#include "common/wire/WireProtocol.h"

namespace pltest {

std::wstring DescribeResidentWindows() {
    using namespace pl::wire::peer;
    const bool manager = FindWindowW(nullptr, kManagerTitle) != nullptr;
    const bool proxy = FindWindowW(kServerProxyClass, nullptr) != nullptr;
    const bool icon = FindWindowW(kSystemTrayClass, nullptr) != nullptr;
    const bool title = FindWindowW(kTrayClass, kTrayTitle) != nullptr;
    wchar_t text[96];
    wsprintfW(text, L"manager=%d proxy=%d icon=%d title=%d", manager, proxy, icon, title);
    return text;
}

}  // namespace pltest
