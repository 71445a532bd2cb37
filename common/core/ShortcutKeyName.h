#pragma once
// The check hot key's name as the user reads it, shared by the resident program's menu and tooltip and
// the hook library's records and statistics.

#include <cstdint>
#include <string>

namespace pl {

// ShortCutID as the user reads it: 113 "F2", 115 "F4", 117 "F6", 119 "F8", anything else "??".
std::u16string HotkeyName(uint32_t keyCode);

}  // namespace pl
