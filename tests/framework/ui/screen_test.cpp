/*
 * Checks the arithmetic that moves a window's rectangle into a screen area, with plain rectangles
 * and no window or screen. Each case gives a rectangle, an area and the place expected; the size
 * never changes.
 */
#include "framework/ui/screen.h"

#include <gtest/gtest.h>

#include <QRect>

#include <string>
#include <vector>

namespace {

TEST(FitInside, MovesAWindowIntoTheAreaOnlyAsFarAsItMust) {
    const QRect screen(0, 0, 1280, 1024);
    // A screen right of the first, below a panel 30 high.
    const QRect second(1280, 30, 1024, 738);
    struct Case {
        std::string fault;
        QRect rect, area, expected;
    };
    // A far edge gives the area's end less the window's size: 1280 - 600 = 680 across and 1024 -
    // 239 = 785 down. On the second screen it is 1280 + 1024 - 600 = 1704 and 30 + 738 - 239 =
    // 529. For a window 1300 wide this would be -20, so the near edge wins and it stays at 0. An
    // empty area leaves the rectangle as it is.
    const std::vector<Case> cases = {
        {"a window that fits stays", {340, 170, 600, 239}, screen, {340, 170, 600, 239}},
        {"a window filling the area to its last pixel stays", screen, screen, screen},
        {"a drawer below its window past the bottom edge comes up",
         {40, 910, 600, 120},
         screen,
         {40, 904, 600, 120}},
        {"a window past the right edge comes left",
         {900, 100, 600, 239},
         screen,
         {680, 100, 600, 239}},
        {"a window above and left of the area comes in",
         {-50, -20, 600, 239},
         screen,
         {0, 0, 600, 239}},
        {"a position from a larger screen comes in at the far corner",
         {1900, 1300, 600, 239},
         screen,
         {680, 785, 600, 239}},
        {"a window larger than the area keeps its top left, with the title bar, inside",
         {100, 300, 1300, 1100},
         screen,
         {0, 0, 1300, 1100}},
        {"an area away from the origin holds its near edges",
         {1400, 10, 600, 239},
         second,
         {1400, 30, 600, 239}},
        {"an area away from the origin holds its far edges",
         {1900, 600, 600, 239},
         second,
         {1704, 529, 600, 239}},
        {"no area moves nothing", {40, 910, 600, 120}, QRect(), {40, 910, 600, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::FitInside(c.rect, c.area), c.expected) << c.fault;
}

} // namespace
