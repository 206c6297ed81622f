#pragma once

#include "framework/ui/windowtable.h"

#include <QRgb>

// The colours the window's code sets again after the layout.
namespace MainWindowColours {
inline constexpr QRgb PanelFill = qRgb(214, 219, 191);  // status panel, status bar, lamps at rest
inline constexpr QRgb StageLit = qRgb(220, 80, 0);      // a stage lamp while its stage runs
inline constexpr QRgb StatusText = qRgb(80, 80, 80);    // JobMonitorFeld
inline constexpr QRgb StripeEven = qRgb(255, 255, 255); // rows 0, 2, 4, ...
inline constexpr QRgb StripeOdd = qRgb(237, 243, 254);  // rows 1, 3, 5, ...
} // namespace MainWindowColours

// The main window's controls as written in mainwindowlayout.def.
namespace MainWindowLayout {

using namespace MainWindowColours;

inline constexpr QRgb BevelDark = qRgb(148, 151, 134);
inline constexpr QRgb BevelLight = qRgb(246, 247, 241);
inline constexpr QRgb LampText = qRgb(191, 191, 191);
inline constexpr QRgb PreviewText = qRgb(102, 102, 102);
inline constexpr Qt::Alignment Centred = Qt::AlignCenter;

inline constexpr fw::ControlRow Written[] = {
#define CONTROL FW_LAYOUT_ROW
#include "mainwindow/ui/mainwindowlayout.def"
#undef CONTROL
};

// Text in the platform's font at 9 pixels unless a row says otherwise.
inline constexpr auto Controls = fw::WithDefaults(Written, {.font = "System", .textSize = 9});

} // namespace MainWindowLayout
