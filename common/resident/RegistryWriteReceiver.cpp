#include "common/resident/RegistryWriteReceiver.h"

#include <string>

#include "common/resident/core/RegistryWriteRequest.h"
#include "common/services/Log.h"
#include "common/services/Registry.h"
#include "common/win/WideText.h"
#include "common/wire/WireProtocol.h"

namespace pl {

namespace {

bool Write(const BrokeredRegistryWrite& write, const std::wstring& name) {
    if (write.type == BrokeredValueType::Dword) {
        return StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, name.c_str(), write.dword);
    }
    return StoreRegistryString(HKEY_CURRENT_USER, kProductKey, name.c_str(), ToWide(write.text));
}

}  // namespace

bool OnRegistryUpdateRequest(ULONG_PTR kind, DWORD size, const void* data) {
    if (kind != wire::manager::PLCD_REGISTRY_WRITE) return false;
    BrokeredRegistryWrite write;
    if (!data || !ParseBrokeredRegistryWrite(data, size, write)) {
        LogMessage(LogWarning, LogTray, L"Ignored a brokered registry write of %u bytes that is not complete",
                   static_cast<unsigned>(size));
        return true;
    }
    const std::wstring sentName = ToWide(write.valueName);
    std::u16string canonical;
    switch (CheckBrokeredRegistryWrite(write, &canonical)) {
    case BrokeredWriteVerdict::UnknownValue:
        LogMessage(LogWarning, LogTray,
                   L"Refused a brokered registry write of '%s': not a value that a protected-mode process may write",
                   sentName.c_str());
        return true;
    case BrokeredWriteVerdict::WrongType:
        LogMessage(LogWarning, LogTray, L"Refused a brokered registry write of '%s': the value has another type",
                   sentName.c_str());
        return true;
    case BrokeredWriteVerdict::Allowed:
        break;
    }
    const std::wstring name = ToWide(canonical);
    if (Write(write, name)) {
        LogMessage(LogDebug, LogTray, L"Wrote the brokered registry value '%s'", name.c_str());
    } else {
        LogMessage(LogError, LogTray, L"Failed to write the brokered registry value '%s'", name.c_str());
    }
    return true;
}

}  // namespace pl
