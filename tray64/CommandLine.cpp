#include "tray64/CommandLine.h"

#include <windows.h>

namespace pl {

int CountOutlook64Tokens(const std::wstring& arguments) {
    int count = 0;
    size_t position = 0;
    while (position < arguments.size()) {
        const size_t start = arguments.find_first_not_of(L" \t\r\n\v\f", position);
        if (start == std::wstring::npos) break;
        size_t end = arguments.find_first_of(L" \t\r\n\v\f", start);
        if (end == std::wstring::npos) end = arguments.size();
        std::wstring token = arguments.substr(start, end - start);
        CharLowerBuffW(&token[0], static_cast<DWORD>(token.size()));
        if (token.find(L"outlook64") != std::wstring::npos) ++count;
        position = end;
    }
    return count;
}

}  // namespace pl
