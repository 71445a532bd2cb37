#include "engine/toolwindows/core/ToolWindowRules.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/html/core/HtmlFolderPath.h"

namespace pl {

namespace {

const int32_t kSettingsWidth = 430;
const int32_t kSettingsHeight = 208;

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

std::optional<CanonicalPath> CanonicalOf(const std::u16string& address) {
    std::optional<CanonicalPath> path = CanonicalPathFromFileUrl(address);
    if (!path) path = CanonicalPathFromWindowsPath(address);
    return path;
}

}  // namespace

const char16_t kNoConnectionPage[] = u"welcome\\noconnection.html";

WindowRect SettingsWindowRect(const WindowRect& workArea) {
    WindowRect rect;
    rect.left = Saturate(int64_t{workArea.right} - kSettingsWidth);
    rect.top = Saturate(int64_t{workArea.bottom} - kSettingsHeight);
    rect.right = workArea.right;
    rect.bottom = workArea.bottom;
    return rect;
}

WindowRect PromotionWindowRect(const WindowRect& workArea, int32_t width, int32_t height) {
    // C++ integer division truncates toward zero, as the rule asks, also for negative sums.
    const int64_t centreX = (int64_t{workArea.left} + workArea.right) / 2;
    const int64_t centreY = (int64_t{workArea.top} + workArea.bottom) / 2;
    const int64_t halfWidth = int64_t{width} / 2;
    const int64_t halfHeight = int64_t{height} / 2;
    WindowRect rect;
    rect.left = Saturate(centreX - halfWidth);
    rect.top = Saturate(centreY - halfHeight);
    rect.right = Saturate(centreX + halfWidth);
    rect.bottom = Saturate(centreY + halfHeight);
    return rect;
}

WindowRect DockedWindowRect(const WindowRect& window, const WindowRect& workArea) {
    const int64_t width = int64_t{window.right} - window.left;
    const int64_t height = int64_t{window.bottom} - window.top;
    WindowRect rect;
    rect.right = workArea.right;
    rect.bottom = workArea.bottom;
    rect.left = Saturate(int64_t{workArea.right} - width);
    rect.top = Saturate(int64_t{workArea.bottom} - height);
    return rect;
}

uint32_t ColourValueFromPageColour(uint32_t pageColour) {
    const uint32_t red = (pageColour >> 16) & 0xFF;
    const uint32_t green = (pageColour >> 8) & 0xFF;
    const uint32_t blue = pageColour & 0xFF;
    return red | green << 8 | blue << 16;
}

WindowSize ClampPageWindowSize(uint32_t width, uint32_t height, const WindowSize& workArea) {
    const uint32_t maxWidth = static_cast<uint32_t>(std::clamp<int32_t>(workArea.width, 1, 0xFFFF));
    const uint32_t maxHeight = static_cast<uint32_t>(std::clamp<int32_t>(workArea.height, 1, 0xFFFF));
    WindowSize size;
    size.width = static_cast<int32_t>(std::clamp<uint32_t>(width, 1, maxWidth));
    size.height = static_cast<int32_t>(std::clamp<uint32_t>(height, 1, maxHeight));
    return size;
}

WindowSize ClampMinimumWindowSize(int32_t width, int32_t height, const WindowSize& workArea) {
    WindowSize size;
    size.width = std::clamp<int32_t>(width, 0, std::max<int32_t>(workArea.width, 0));
    size.height = std::clamp<int32_t>(height, 0, std::max<int32_t>(workArea.height, 0));
    return size;
}

bool IsNoConnectionPage(const std::u16string& address, const std::u16string& htmlFolder) {
    const std::optional<CanonicalPath> page = CanonicalOf(address);
    std::u16string expected = htmlFolder;
    if (!expected.empty() && expected.back() != u'\\' && expected.back() != u'/') expected += u'\\';
    const std::optional<CanonicalPath> fallback = CanonicalPathFromWindowsPath(expected + kNoConnectionPage);
    return page && fallback && page->root == fallback->root && page->segments == fallback->segments;
}

}  // namespace pl
