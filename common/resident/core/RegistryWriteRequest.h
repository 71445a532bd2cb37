#pragma once
// The receiving side of the brokered registry write (PLCD_REGISTRY_WRITE, 0x5678): a bounded reader of
// the packet that common/services/core/RegistryUpdateRequest builds, and the rule of what may be written.
//
// The sender is a browser in protected mode, the least trusted process of the system, and the packet
// names only a value, which the receiver writes under the current user's product key. So the receiver
// writes only the values that code running inside such a browser has a reason to store (the page
// language, the notifier and floating-button switches, the e-mail check switch), each with the one type
// that its readers accept. Everything else (the proxy server, the user id, debug switches, values that
// change what the resident program starts) is refused.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pl {

enum class BrokeredValueType { Dword, String };

struct BrokeredRegistryWrite {
    BrokeredValueType type = BrokeredValueType::String;
    std::u16string valueName;
    uint32_t dword = 0;   // type Dword
    std::u16string text;  // type String
};

// Reads the payload: a one-unit kind ("D" a 32-bit value follows, anything else a string follows) and
// its 0 unit, the value name and its 0 unit, then the value. False when a part is not complete within
// size bytes: a kind or name or text without its 0 unit, a kind that is not one unit, a short value.
// Bytes after the value are not looked at.
bool ParseBrokeredRegistryWrite(const void* data, size_t size, BrokeredRegistryWrite& write);

enum class BrokeredWriteVerdict {
    Allowed,       // write it, under the value's own spelling (canonicalName)
    UnknownValue,  // not a value that a protected-mode process may write
    WrongType,     // a value of the list, sent with the other type
};

// The allow-list. Value names compare without regard to ASCII case, as the registry compares them.
BrokeredWriteVerdict CheckBrokeredRegistryWrite(const BrokeredRegistryWrite& write, std::u16string* canonicalName);

}  // namespace pl
