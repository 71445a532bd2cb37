#include "common/resident/tests/ResidentTestSupport.h"

#include <shlwapi.h>

#include "common/services/Registry.h"

using pl::ReadRegistryDword;
using pl::ReadRegistryString;
using pl::kProductKey;

namespace residenttest {

ProductKeyScope::ProductKeyScope() {
    SHDeleteKeyW(HKEY_CURRENT_USER, kProductKey);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
}

ProductKeyScope::~ProductKeyScope() { SHDeleteKeyW(HKEY_CURRENT_USER, kProductKey); }

std::vector<std::wstring> Messages(const LogObserver& observer) {
    std::vector<std::wstring> messages;
    for (const ObservedLogRecord& record : observer.Records()) messages.push_back(record.message);
    return messages;
}

int IndexOf(const std::vector<std::wstring>& messages, const std::wstring& prefix) {
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    }
    return -1;
}

bool ReadString(const wchar_t* name, std::wstring& value) {
    return ReadRegistryString(HKEY_CURRENT_USER, kProductKey, name, value);
}

bool ReadDword(const wchar_t* name, DWORD& value) {
    return ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, name, value);
}

}  // namespace residenttest
