#pragma once
// The geometry and the small decisions of the engine's tool windows that need no window: where the
// settings and promotion windows go on the work area, where a docked window goes, the page's colour
// in the system's byte order, the sizes a page may ask for, and whether an address is the local
// no-connection page.
//
// Every number here may come from a page or from the server, so every computation is safe for any
// 32-bit value.

#include <cstdint>
#include <string>

#include "common/html/core/WindowRect.h"

namespace pl {

// The settings window: 430 x 208 in the bottom-right corner of the work area.
WindowRect SettingsWindowRect(const WindowRect& workArea);

// The promotion window: width x height centred on the work area, each half of the size truncated
// toward zero (a width of 501 gives 250 on each side of the centre).
WindowRect PromotionWindowRect(const WindowRect& workArea, int32_t width, int32_t height);

// The window moved, keeping its size, so that its bottom-right corner meets the work area's.
WindowRect DockedWindowRect(const WindowRect& window, const WindowRect& workArea);

// The page writes colours as 0xRRGGBB; the system's colour value holds red in its lowest byte
// (0x00BBGGRR). The top byte is dropped.
uint32_t ColourValueFromPageColour(uint32_t pageColour);

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A size the page asks for (SetSize): at least 1 x 1 and at most the work area, so that a page can
// neither make its window vanish nor cover more than the screen; the packed window message that
// carries it holds 16 bits per side, which the work area of any real screen fits in.
WindowSize ClampPageWindowSize(uint32_t width, uint32_t height, const WindowSize& workArea);

// A minimum size given for a remembered window: not negative and not larger than the work area (a
// larger minimum would make every remembered rectangle unusable and push the edges off the screen
// while the user drags one).
WindowSize ClampMinimumWindowSize(int32_t width, int32_t height, const WindowSize& workArea);

// The local page a failed navigation falls back to.
extern const char16_t kNoConnectionPage[];  // "welcome\noconnection.html"

// True when address (a file URL or a Windows path, in any of its spellings) names the no-connection
// page of htmlFolder.
bool IsNoConnectionPage(const std::u16string& address, const std::u16string& htmlFolder);

}  // namespace pl
