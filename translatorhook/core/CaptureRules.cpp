#include "translatorhook/core/CaptureRules.h"

namespace pl {

ScreenPoint ScreenPointFromLParam(uint32_t lParam) {
    ScreenPoint point;
    point.x = static_cast<int16_t>(static_cast<uint16_t>(lParam & 0xFFFFu));
    point.y = static_cast<int16_t>(static_cast<uint16_t>(lParam >> 16));
    return point;
}

bool NeedsSecondCopy(const std::u16string& name) {
    return name == u"firefox.exe" || name == u"powerpnt.exe" || name.compare(0, 6, u"thunde") == 0;
}

}  // namespace pl
