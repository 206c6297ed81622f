#include "presetmanager/presetdrawer.h"
#include "presetmanager/ui/presetwindowlayout.h"

#include "framework/ui/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The settings window as Wayland shows it, frame and menu bar and all, in
// the program's pixels: its content 380 high, a menu bar of 19 and the
// decorations' 22.
constexpr int SettingsFrame = 421;

// The Preset Window grows the settings window on screens of every height and
// scale: where both fit it is all there; where they do not, the grown window
// ends at the screen's bottom edge, the list giving up rows and the buttons
// rising, every one of them inside; where even that is too tall, it stops
// short at the least height, which still holds every button.
TEST(PresetDrawer, GrowsTheSettingsWindowNoFurtherThanTheScreenWithEveryButtonInside) {
    struct Case {
        std::string screen;
        int pixels;
        double scale;
        int expected;
    };
    const int least = presetdrawer::LeastHeight(PresetWinDrawer);
    const std::vector<Case> cases = {
        {"1280 x 800 at 1", 800, 1.0, PresetWinHeight},
        {"1280 x 720 at 1", 720, 1.0, PresetWinHeight},
        {"1280 x 1024 at 1.25", 1024, 1.25, PresetWinHeight},
        {"1920 x 1080 at 2, one pixel short", 1080, 2.0, 119},
        {"1280 x 800 at 1.5", 800, 1.5, 112},
        {"2560 x 1600 at 2, the program at 1.5", 1600, 3.0, 112},
        {"1366 x 768 at 1.5", 768, 1.5, least},
        {"1280 x 720 at 1.5", 720, 1.5, least},
    };
    for (const Case& c : cases) {
        const int available = static_cast<int>(c.pixels / c.scale);
        const int height = fw::DrawerHeightWithin(available, SettingsFrame, PresetWinHeight, least);
        EXPECT_EQ(height, c.expected) << c.screen;
        if (SettingsFrame + least <= available) {
            EXPECT_LE(SettingsFrame + height, available) << c.screen << ": past the bottom edge";
        }

        const presetdrawer::Fitted fitted = presetdrawer::FitTo(PresetWinDrawer, height);
        const int cut = PresetWinHeight - height;
        EXPECT_EQ(fitted.listHeight, PresetWinDrawer.listHeight - cut)
            << c.screen << ": the list keeps its margin to the bottom edge";
        EXPECT_GE(PresetWinDrawer.columnTop - fitted.columnRise, presetdrawer::ColumnMargin)
            << c.screen << ": the buttons rise against the settings window";
        EXPECT_LE(PresetWinDrawer.columnBottom - fitted.columnRise, height)
            << c.screen << ": a button below the bottom edge";
    }
}

// A cut never takes the list's last row: at the least height the list is
// still taller than its header and three rows of 18.
TEST(PresetDrawer, TheListKeepsRowsAtTheLeastHeight) {
    const int least = presetdrawer::LeastHeight(PresetWinDrawer);
    EXPECT_GE(presetdrawer::FitTo(PresetWinDrawer, least).listHeight, 4 * 18);
    EXPECT_EQ(presetdrawer::FitTo(PresetWinDrawer, least - 30).listHeight,
              presetdrawer::FitTo(PresetWinDrawer, least).listHeight)
        << "cut below the least height";
}

} // namespace
