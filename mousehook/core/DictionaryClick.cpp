#include "mousehook/core/DictionaryClick.h"

namespace pl {

namespace {

struct ButtonMessages {
    uint32_t down, up, twice;
};

bool MessagesOf(uint32_t button, ButtonMessages& messages) {
    switch (button) {
    case 1: messages = {kLeftDown, kLeftUp, kLeftDouble}; return true;
    case 2: messages = {kRightDown, kRightUp, kRightDouble}; return true;
    case 4: messages = {kMiddleDown, kMiddleUp, kMiddleDouble}; return true;
    default: return false;
    }
}

bool ModifierHeld(uint32_t modifier, const ModifierKeys& keys, bool& known) {
    known = true;
    switch (modifier) {
    case 4: return keys.shift;
    case 2: return keys.ctrl;
    case 1: return keys.alt;
    default: known = false; return false;
    }
}

}  // namespace

ClickAction DictionaryClickRule::Decide(const DictionaryShortcut& shortcut, uint32_t message, const ModifierKeys& keys) {
    ButtonMessages button;
    bool known = false;
    const bool held = ModifierHeld(shortcut.modifier, keys, known);
    if (!MessagesOf(shortcut.button, button) || !known) {
        releasePending_ = false;
        return ClickAction::Pass;
    }
    if (message == button.up) {
        if (!releasePending_) return ClickAction::Pass;
        releasePending_ = false;
        return ClickAction::Swallow;
    }
    if (message != button.down && message != button.twice) return ClickAction::Pass;
    if (!held) return ClickAction::Pass;
    releasePending_ = true;
    // A double-click press is the second press of a shortcut already reported: not a second request.
    return message == button.down ? ClickAction::Report : ClickAction::Swallow;
}

}  // namespace pl
