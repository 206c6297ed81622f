#pragma once

#include "framework/ui/controlrow.h"

#include <QRgb>
#include <span>

// The main window's controls in the order they are made, all but the file
// list (made first, by hand), the rename thread and the timer.
std::span<const fw::ControlRow> MainWindowControls();

// The colours the window's code sets again after the layout.
namespace MainWindowColours {
inline constexpr QRgb PanelFill = qRgb(214, 219, 191);  // status panel, status bar, lamps at rest
inline constexpr QRgb StageLit = qRgb(220, 80, 0);      // a stage lamp while its stage runs
inline constexpr QRgb StatusText = qRgb(80, 80, 80);    // JobMonitorFeld
inline constexpr QRgb StripeEven = qRgb(255, 255, 255); // rows 0, 2, 4, ...
inline constexpr QRgb StripeOdd = qRgb(237, 243, 254);  // rows 1, 3, 5, ...
} // namespace MainWindowColours
