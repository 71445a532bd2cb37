#include "common/floatbutton/core/FloatButtonGeometry.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(FloatButtonGeometry, PlaceOverTheControlsTopRightCorner) {
    const FbRect control = {100, 200, 500, 260};
    const FbRect button = FloatButtonRect(control, FloatButtonSize(0, 0), {});
    EXPECT_EQ(button, (FbRect{423, 165, 485, 204}));
    EXPECT_EQ(FloatButtonRect(control, FloatButtonSize(80, 40), {-30, 5}), (FbRect{375, 170, 455, 210}));
}

TEST(FloatButtonGeometry, SizeFromThePage) {
    struct Case {
        uint32_t lParam;
        int32_t width, height;
    };
    const Case cases[] = {
        {0, 62, 39},
        {80, 62, 39},                // no height
        {40u << 16, 62, 39},         // no width
        {(40u << 16) | 80, 80, 40},
        {0xFFFFFFFFu, 65535, 65535}, // the words are unsigned sizes
    };
    for (const Case& c : cases) {
        const FbSize size = FloatButtonSizeFromParam(c.lParam);
        EXPECT_EQ(size.width, c.width) << c.lParam;
        EXPECT_EQ(size.height, c.height) << c.lParam;
    }
}

TEST(FloatButtonGeometry, DragOffsetFromSignedMovePositions) {
    const FbRect control = {100, 200, 500, 260};
    const FbSize size = FloatButtonSize(0, 0);
    // 30 pixels left of the default place (423, 165).
    EXPECT_EQ(FloatButtonDragOffset((165u << 16) | 393u, control, size), (FbPoint{-30, 0}));
    // A move to (-20, -10): the words are signed.
    const uint32_t negative = (static_cast<uint32_t>(static_cast<uint16_t>(-10)) << 16) | static_cast<uint16_t>(-20);
    EXPECT_EQ(FloatButtonDragOffset(negative, control, size), (FbPoint{-443, -175}));
    // The offset put back gives the dragged rectangle.
    EXPECT_EQ(FloatButtonRect(control, size, FloatButtonDragOffset((165u << 16) | 393u, control, size)).left, 393);
}

TEST(FloatButtonGeometry, RelativeAndMovedRectangles) {
    EXPECT_EQ(RelativeRect({110, 220, 300, 260}, {100, 200, 500, 400}), (FbRect{10, 20, 200, 60}));
    EXPECT_EQ(MovedRect({1, 2, 3, 4}, -5, 10), (FbRect{-4, 12, -2, 14}));
}

TEST(FloatButtonGeometry, AlphaClampsThePercentage) {
    struct Case {
        int32_t percent;
        int alpha;
    };
    const Case cases[] = {{85, 216}, {95, 242}, {100, 255}, {0, 0}, {101, 255}, {300, 255}, {-1, 0}, {INT32_MIN, 0}};
    for (const Case& c : cases) EXPECT_EQ(FloatButtonAlpha(c.percent), c.alpha) << c.percent;
}

}  // namespace
}  // namespace pl
