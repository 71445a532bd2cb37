#pragma once
// What the resident services' tests share: the product key put back as it was, and the log records of
// this process.

#include <windows.h>

#include <string>
#include <vector>

#include "testing/logobserver/LogObserver.h"
#include "testing/support/Narrow.h"

namespace residenttest {

using pltest::Narrow;

// Deletes the current user's product key and creates it empty; deletes it again at the end.
class ProductKeyScope {
public:
    ProductKeyScope();
    ~ProductKeyScope();
};

// The messages of the collected records, in order.
std::vector<std::wstring> Messages(const LogObserver& observer);
// The position of the first message that begins with prefix, or -1.
int IndexOf(const std::vector<std::wstring>& messages, const std::wstring& prefix);

bool ReadString(const wchar_t* name, std::wstring& value);
bool ReadDword(const wchar_t* name, DWORD& value);

}  // namespace residenttest
