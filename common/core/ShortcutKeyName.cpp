#include "common/core/ShortcutKeyName.h"

namespace pl {

std::u16string HotkeyName(uint32_t keyCode) {
    switch (keyCode) {
    case 113:
        return u"F2";
    case 115:
        return u"F4";
    case 117:
        return u"F6";
    case 119:
        return u"F8";
    default:
        return u"??";
    }
}

}  // namespace pl
