#pragma once

// How the Preset Window stands where the screen has no room for all of it
// below the settings window, whose window it grows: cut short, its list and
// its column of buttons keep their margins to the bottom edge, the list by
// giving up rows (it scrolls), the column by rising, which it does no closer
// to the top edge than ColumnMargin. In the window's own pixels.
namespace presetdrawer {

// The layout's own height and where its list and its column of buttons
// stand in it.
struct Full {
    int height;
    int listTop;
    int listHeight;
    int columnTop;
    int columnBottom;
};

inline constexpr int ColumnMargin = 4;

// The least height at which every button is still inside.
constexpr int LeastHeight(const Full& full) {
    return full.height - (full.columnTop - ColumnMargin);
}

struct Fitted {
    int listHeight;
    // How far every control of the column moves up.
    int columnRise;
};

// Where the list and the column stand at height, between LeastHeight and the
// layout's own.
Fitted FitTo(const Full& full, int height);

} // namespace presetdrawer
