#pragma once
// The texts the resident program shows in its notification-area menu and tooltip, built from the hot
// key and the dictionary shortcut settings.

#include <cstdint>
#include <string>

#include "common/core/ShortcutKeyName.h"  // HotkeyName

namespace pl {

// DictKeyState: 4 "SHIFT", 2 "CTRL", 1 "ALT", anything else empty.
std::u16string ModifierName(uint32_t keyState);
// DictMouseButton: 1 "left", 2 "right", 4 "middle", anything else empty.
std::u16string MouseButtonName(uint32_t button);

std::u16string StartWritingItemText(const std::u16string& keyName);
std::u16string DictionaryItemText(const std::u16string& modifierName, const std::u16string& buttonName);
std::u16string ShutdownItemText(const std::u16string& productName);
// Two lines: the product name, then the click hint; cut to the 127 characters the icon takes.
std::u16string TrayTooltip(const std::u16string& productName, const std::u16string& keyName);

const size_t kTooltipMaxChars = 127;

}  // namespace pl
