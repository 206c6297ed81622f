#pragma once

#include <QRect>

namespace fw {

// The first screen of the system's list, where new windows are centred.
QRect MainScreenRect();
int MainScreenWidth();

} // namespace fw
