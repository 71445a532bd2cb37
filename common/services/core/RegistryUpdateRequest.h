#pragma once
// The payload of the brokered registry write (WM_COPYDATA PLCD_REGISTRY_WRITE, wParam 0) that a process in the
// browser's protected mode sends to the resident program instead of writing the value itself:
//   the kind "D" or "S" with its NUL unit, the value name with its NUL unit, then either the 32-bit value
//   (little-endian) or the value text with its NUL unit.
// It names no root key and no key path: the receiver always writes under the current user's product key.

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

enum class RegistryValueKind { Dword, String };

// isDword selects kind "D" (value is sent, text ignored) or kind "S" (text is sent, value ignored).
// The result is exactly 10 + 2n bytes for "D" and 8 + 2n + 2m bytes for "S" (n, m: lengths of the name
// and the text in UTF-16 units; an embedded NUL unit ends a string).
std::vector<uint8_t> BuildRegistryUpdateRequest(RegistryValueKind kind, const std::u16string& valueName,
                                                const std::u16string& text, uint32_t value);

}  // namespace pl
