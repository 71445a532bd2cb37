#include "translatorhook/core/CaptureRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The point as a translator packs it: MAKELPARAM(x, y) of the screen coordinates.
uint32_t PackPoint(int x, int y) {
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

TEST(CaptureRules, PointCoordinatesAreSigned) {
    const struct {
        int x, y;
    } points[] = {
        {0, 0},         {300, 200},    {1919, 1079},
        {-1, 5},        {-1280, 400},  // a monitor left of the primary one
        {640, -300},    {-32768, -32768}, {32767, 32767},
    };
    for (const auto& p : points) {
        const pl::ScreenPoint point = pl::ScreenPointFromLParam(PackPoint(p.x, p.y));
        EXPECT_EQ(p.x, point.x) << p.x << "," << p.y;
        EXPECT_EQ(p.y, point.y) << p.x << "," << p.y;
    }
}

TEST(CaptureRules, SecondCopyOnlyForTheApplicationsThatLoseTheFirst) {
    const struct {
        const char16_t* name;
        bool twice;
    } cases[] = {
        {u"firefox.exe", true},     {u"thunderbird.exe", true}, {u"thunde", true},
        {u"powerpnt.exe", true},    {u"notepad.exe", false},    {u"firefox.exe.bak", false},
        {u"myfirefox.exe", false},  {u"thund.exe", false},      {u"winword.exe", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.twice, pl::NeedsSecondCopy(c.name)) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
}

}  // namespace
