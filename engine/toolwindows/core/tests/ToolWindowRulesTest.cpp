#include "engine/toolwindows/core/ToolWindowRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace pl {
namespace {

WindowRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    WindowRect rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

void ExpectRect(const WindowRect& expected, const WindowRect& actual) {
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

TEST(ToolWindowRules, SettingsWindowSitsInTheBottomRightCornerOfTheWorkArea) {
    ExpectRect(Rect(850, 816, 1280, 1024), SettingsWindowRect(Rect(0, 0, 1280, 1024)));
    // A work area that does not start at the origin (a task bar on the left) moves nothing but the corner.
    ExpectRect(Rect(594, 530, 1024, 738), SettingsWindowRect(Rect(60, 0, 1024, 738)));
}

TEST(ToolWindowRules, PromotionWindowIsCentredWithTruncatedHalves) {
    const struct {
        WindowRect work;
        int32_t width, height;
        WindowRect expected;
    } cases[] = {
        {Rect(0, 0, 1280, 1024), 501, 400, Rect(390, 312, 890, 712)},  // 250 on each side of 640
        {Rect(0, 0, 1280, 1024), 520, 400, Rect(380, 312, 900, 712)},
        {Rect(0, 0, 1024, 738), 0, 0, Rect(512, 369, 512, 369)},
        {Rect(-1281, 0, 0, 1024), 100, 100, Rect(-690, 462, -590, 562)},  // (-1281) / 2 is -640
        {Rect(0, 0, 1280, 1024), std::numeric_limits<int32_t>::max(), -7,
         Rect(640 - 1073741823, 515, 640 + 1073741823, 509)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ExpectRect(c.expected, PromotionWindowRect(c.work, c.width, c.height));
    }
}

TEST(ToolWindowRules, DockedWindowKeepsItsSizeAndMeetsTheCorner) {
    ExpectRect(Rect(980, 794, 1280, 994), DockedWindowRect(Rect(10, 20, 310, 220), Rect(0, 0, 1280, 994)));
    const int32_t big = std::numeric_limits<int32_t>::max();
    const WindowRect huge = DockedWindowRect(Rect(-big, -big, big, big), Rect(0, 0, 1280, 994));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), huge.left);  // saturated, not wrapped around
    EXPECT_EQ(1280, huge.right);
}

TEST(ToolWindowRules, PageColoursSwapRedAndBlue) {
    EXPECT_EQ(0x00FF00u, ColourValueFromPageColour(0x00FF00));
    EXPECT_EQ(0xFF0000u, ColourValueFromPageColour(0x0000FF));  // blue in the page's notation
    EXPECT_EQ(0x0000FFu, ColourValueFromPageColour(0xFF0000));  // pure red: the low byte
    EXPECT_EQ(0x563412u, ColourValueFromPageColour(0xAB123456));
}

TEST(ToolWindowRules, PageSizesAndMinimumSizesStayOnTheScreen) {
    const WindowSize work = {1280, 994};
    const struct {
        uint32_t width, height;
        int32_t expectedWidth, expectedHeight;
    } pageSizes[] = {
        {300, 200, 300, 200},
        {0, 0, 1, 1},
        {70000, 5, 1280, 5},           // would have lost its top bits in the packed message
        {0xFFFFFFFF, 0xFFFFFFFF, 1280, 994},
    };
    for (const auto& c : pageSizes) {
        const WindowSize size = ClampPageWindowSize(c.width, c.height, work);
        EXPECT_EQ(c.expectedWidth, size.width) << c.width;
        EXPECT_EQ(c.expectedHeight, size.height) << c.height;
    }
    const WindowSize kept = ClampMinimumWindowSize(520, 350, work);
    EXPECT_EQ(520, kept.width);
    EXPECT_EQ(350, kept.height);
    const WindowSize clamped = ClampMinimumWindowSize(-5, 100000, work);
    EXPECT_EQ(0, clamped.width);
    EXPECT_EQ(994, clamped.height);
}

TEST(ToolWindowRules, NoConnectionPageIsFoundInEverySpellingOfItsAddress) {
    const std::u16string folder = u"C:\\Program Files\\Penlark\\html\\english\\";
    const char16_t* same[] = {
        u"file:///C:/Program%20Files/Penlark/html/english/welcome/noconnection.html",
        u"file:///c:/program files/penlark/HTML/english/welcome/NoConnection.html",
        u"file://C:\\Program Files\\Penlark\\html\\english\\welcome\\noconnection.html",
        u"C:\\Program Files\\Penlark\\html\\english\\welcome\\noconnection.html",
        u"file:///C:/Program%20Files/Penlark/html/english/gui/../welcome/noconnection.html",
        u"file:///C:/Program%20Files/Penlark/html/english/welcome/noconnection.html?x=1#top",
    };
    for (const char16_t* address : same) {
        EXPECT_TRUE(IsNoConnectionPage(address, folder)) << std::u16string(address).size();
    }
    const char16_t* other[] = {
        u"file:///C:/Program%20Files/Penlark/html/english/welcome/index.html",
        u"file:///D:/Program%20Files/Penlark/html/english/welcome/noconnection.html",
        u"http://server.example/welcome/noconnection.html",
        u"about:blank",
        u"",
    };
    for (const char16_t* address : other) {
        EXPECT_FALSE(IsNoConnectionPage(address, folder)) << std::u16string(address).size();
    }
    EXPECT_TRUE(IsNoConnectionPage(u"C:\\h\\welcome\\noconnection.html", u"C:\\h"));  // folder without its slash
    EXPECT_FALSE(IsNoConnectionPage(u"C:\\h\\welcome\\noconnection.html", u""));
}

}  // namespace
}  // namespace pl
