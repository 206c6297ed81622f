#pragma once

#include <QRect>

namespace fw {

// The first screen of the system's list, where new windows are centred.
QRect MainScreenRect();
int MainScreenWidth();

// The part of the screen under rect that windows may take (without panels
// and docks): the screen holding its centre, else its top left, else the
// main screen.
QRect AvailableScreenRect(const QRect& rect);

// Whether the program places its windows and can tell where they stand. A
// Wayland compositor places every window itself and tells no program where:
// Qt then gives each window's place as 0, 0 and ignores the places it is
// given.
bool ProgramPlacesWindows();

// rect moved into area as little as it takes; a rect that fits stays where it
// is. One larger than the area keeps its top left inside, where a window has
// its title bar.
QRect FitInside(const QRect& rect, const QRect& area);

} // namespace fw
