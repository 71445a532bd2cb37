#pragma once
// Which mouse messages are the dictionary shortcut: a press of the configured button while the
// configured modifier key is held. The press is reported and, like the release of that button that
// follows it (and a second, double-click press), kept from the application, so that the click does not
// also move the caret or open a context menu. Platform-free: the hook gives the message numbers and the
// key states, the rule gives the answer.

#include <cstdint>

namespace pl {

// DictKeyState: 4 Shift, 2 Ctrl, 1 Alt. DictMouseButton: 1 left, 2 right, 4 middle. Any other value is
// no shortcut at all (a plain click must never open the dictionary).
struct DictionaryShortcut {
    uint32_t modifier = 2;
    uint32_t button = 2;
};

struct ModifierKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class ClickAction {
    Pass,    // the application gets the message
    Report,  // the shortcut: tell the resident program, and keep the message from the application
    Swallow, // the release (or double click) of a reported press: kept from the application too
};

// The mouse messages of the three buttons (WM_LBUTTONDOWN and its neighbours), by number.
enum MouseMessage : uint32_t {
    kLeftDown = 0x0201, kLeftUp = 0x0202, kLeftDouble = 0x0203,
    kRightDown = 0x0204, kRightUp = 0x0205, kRightDouble = 0x0206,
    kMiddleDown = 0x0207, kMiddleUp = 0x0208, kMiddleDouble = 0x0209,
};

class DictionaryClickRule {
public:
    // The answer for one mouse message; keeps whether a release is still to be swallowed.
    ClickAction Decide(const DictionaryShortcut& shortcut, uint32_t message, const ModifierKeys& keys);

private:
    bool releasePending_ = false;
};

}  // namespace pl
