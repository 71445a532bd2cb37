#include "tray/core/TrayTexts.h"

namespace pl {

std::u16string ModifierName(uint32_t keyState) {
    switch (keyState) {
    case 4:
        return u"SHIFT";
    case 2:
        return u"CTRL";
    case 1:
        return u"ALT";
    default:
        return u"";
    }
}

std::u16string MouseButtonName(uint32_t button) {
    switch (button) {
    case 1:
        return u"left";
    case 2:
        return u"right";
    case 4:
        return u"middle";
    default:
        return u"";
    }
}

std::u16string StartWritingItemText(const std::u16string& keyName) {
    return u"Start writing (or " + keyName + u" in any application)";
}

std::u16string DictionaryItemText(const std::u16string& modifierName, const std::u16string& buttonName) {
    return u"Dictionary (" + modifierName + u"+" + buttonName + u" click with your mouse on any word)";
}

std::u16string ShutdownItemText(const std::u16string& productName) { return u"Shutdown " + productName; }

std::u16string TrayTooltip(const std::u16string& productName, const std::u16string& keyName) {
    std::u16string tip = productName + u"\nClick " + keyName + u" inside any text box";
    if (tip.size() > kTooltipMaxChars) tip.resize(kTooltipMaxChars);
    return tip;
}

}  // namespace pl
