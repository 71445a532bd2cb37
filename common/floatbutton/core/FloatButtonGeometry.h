#pragma once
// Where the floating button sits and how opaque it is: over the top-right corner of the control it
// serves (15 pixels in from the control's right edge, 35 above its top), moved by the user's drag
// offset, 62 by 39 pixels unless its page asked for another size; its alpha from the transparency
// settings in percent, clamped to 0..100 so that a stray registry value cannot wrap the alpha byte.
// Rectangles are screen coordinates unless said otherwise.

#include <cstdint>

namespace pl {

struct FbPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const FbPoint& other) const { return x == other.x && y == other.y; }
};

struct FbRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const FbRect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const FbRect& other) const { return !(*this == other); }
    bool Contains(FbPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

struct FbSize {
    int32_t width = 0;
    int32_t height = 0;
};

constexpr int32_t kFloatButtonDefaultWidth = 62;
constexpr int32_t kFloatButtonDefaultHeight = 39;
constexpr int32_t kFloatButtonInsetRight = 15;
constexpr int32_t kFloatButtonRise = 35;
constexpr int32_t kFloatButtonEnterDefault = 95;  // FBEnterTransparency
constexpr int32_t kFloatButtonLeaveDefault = 85;  // FBLeaveTransparency

// The size the page asked for, or 62 by 39 when either side is 0.
FbSize FloatButtonSize(int32_t width, int32_t height);
// The size the page's WM_PL_FB_SET_SIZE carries: width in the low word, height in the high word.
FbSize FloatButtonSizeFromParam(uint32_t lParam);

FbPoint FloatButtonDefaultPlace(const FbRect& target, FbSize size);
FbRect FloatButtonRect(const FbRect& target, FbSize size, FbPoint dragOffset);
// The user's drag offset when the button window moved to position (the signed words of WM_MOVE).
FbPoint FloatButtonDragOffset(uint32_t movePosition, const FbRect& target, FbSize size);

// rect moved by minus origin's top-left (a rectangle relative to another).
FbRect RelativeRect(const FbRect& rect, const FbRect& origin);
FbRect MovedRect(const FbRect& rect, int32_t dx, int32_t dy);

// The layered alpha for a transparency in percent: clamped to 0..100, times 255 / 100.
uint8_t FloatButtonAlpha(int32_t percent);

}  // namespace pl
