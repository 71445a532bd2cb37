#include "common/html/core/WindowRect.h"

#include <limits>

namespace pl {
namespace {

int64_t Width(const WindowRect& rect) { return int64_t{rect.right} - rect.left; }
int64_t Height(const WindowRect& rect) { return int64_t{rect.bottom} - rect.top; }

int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

bool IsRectUsable(const WindowRect& rect, int32_t minWidth, int32_t minHeight, WorkAreaSize workArea) {
    if (rect.bottom <= 0 && rect.top <= 0) return false;
    if (rect.left < 1 && rect.right < 1) return false;
    if (Height(rect) < minHeight || Width(rect) < minWidth) return false;
    return Height(rect) <= workArea.height && Width(rect) <= workArea.width;
}

WindowRect FitRectToWorkArea(WindowRect rect, WorkAreaSize workArea) {
    if (Height(rect) > workArea.height) rect.bottom = Saturate(int64_t{rect.top} + workArea.height);
    if (Width(rect) > workArea.width) rect.right = Saturate(int64_t{rect.left} + workArea.width);
    return rect;
}

WindowRect EnforceMinimumSize(WindowRect rect, int32_t minWidth, int32_t minHeight) {
    if (Width(rect) < minWidth) rect.right = Saturate(int64_t{rect.left} + minWidth);
    if (Height(rect) < minHeight) rect.bottom = Saturate(int64_t{rect.top} + minHeight);
    return rect;
}

}  // namespace pl
