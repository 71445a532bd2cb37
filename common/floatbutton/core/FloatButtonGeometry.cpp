#include "common/floatbutton/core/FloatButtonGeometry.h"

namespace pl {

FbSize FloatButtonSize(int32_t width, int32_t height) {
    if (width == 0 || height == 0) return {kFloatButtonDefaultWidth, kFloatButtonDefaultHeight};
    return {width, height};
}

FbSize FloatButtonSizeFromParam(uint32_t lParam) {
    return FloatButtonSize(static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF));
}

FbPoint FloatButtonDefaultPlace(const FbRect& target, FbSize size) {
    return {target.right - size.width - kFloatButtonInsetRight, target.top - kFloatButtonRise};
}

FbRect FloatButtonRect(const FbRect& target, FbSize size, FbPoint dragOffset) {
    const FbPoint place = FloatButtonDefaultPlace(target, size);
    FbRect rect;
    rect.left = place.x + dragOffset.x;
    rect.top = place.y + dragOffset.y;
    rect.right = rect.left + size.width;
    rect.bottom = rect.top + size.height;
    return rect;
}

FbPoint FloatButtonDragOffset(uint32_t movePosition, const FbRect& target, FbSize size) {
    // The position's words are signed: a button dragged off the left or top of the screen.
    const int32_t x = static_cast<int16_t>(movePosition & 0xFFFF);
    const int32_t y = static_cast<int16_t>((movePosition >> 16) & 0xFFFF);
    const FbPoint place = FloatButtonDefaultPlace(target, size);
    return {x - place.x, y - place.y};
}

FbRect RelativeRect(const FbRect& rect, const FbRect& origin) { return MovedRect(rect, -origin.left, -origin.top); }

FbRect MovedRect(const FbRect& rect, int32_t dx, int32_t dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

uint8_t FloatButtonAlpha(int32_t percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return static_cast<uint8_t>(percent * 255 / 100);
}

}  // namespace pl
