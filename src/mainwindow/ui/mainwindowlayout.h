#pragma once

#include "presets/statuslamps.h"

#include "framework/ui/windowtable.h"

#include <QRgb>
#include <array>
#include <cstddef>

// The colours the window's code sets again after the layout.
namespace MainWindowColours {
constexpr QRgb rgbOf(presets::Rgb colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}
inline constexpr presets::LampColours LampsAtRest = presets::lampColours(presets::LampState::Dark);
inline constexpr QRgb PanelFill =
    rgbOf(LampsAtRest.fill);                            // status panel, status bar, lamps at rest
inline constexpr QRgb StageLit = qRgb(220, 80, 0);      // a stage lamp while its stage runs
inline constexpr QRgb StatusText = qRgb(80, 80, 80);    // JobMonitorFeld
inline constexpr QRgb StripeEven = qRgb(255, 255, 255); // rows 0, 2, 4, ...
inline constexpr QRgb StripeOdd = qRgb(237, 243, 254);  // rows 1, 3, 5, ...
} // namespace MainWindowColours

// The main window's controls as written in mainwindowlayout.def.
namespace MainWindowLayout {

using namespace MainWindowColours;
using enum presets::StatusLampId;
constexpr const presets::StatusLampRow& Lamp(presets::StatusLampId id) {
    return presets::statusLampRow(id);
}

inline constexpr QRgb BevelDark = qRgb(148, 151, 134);
inline constexpr QRgb BevelLight = qRgb(246, 247, 241);
inline constexpr QRgb LampText = rgbOf(LampsAtRest.text);
inline constexpr QRgb PreviewText = qRgb(102, 102, 102);
inline constexpr Qt::Alignment Centred = Qt::AlignCenter;

inline constexpr fw::ControlRow Written[] = {
#define CONTROL FW_LAYOUT_ROW
#include "mainwindow/ui/mainwindowlayout.def"
#undef CONTROL
};

// Text in the platform's font at 9 pixels unless a row says otherwise.
inline constexpr auto Controls = fw::WithDefaults(Written, {.font = "System", .textSize = 9});

// The layout rows of each lamp's rectangle and label, in the lamp table's
// order; a name of the lamp table that the layout lacks stops the build.
struct LampControls {
    int rectangle;
    int label;
};
inline constexpr auto Lamps = []() consteval {
    std::array<LampControls, presets::StatusLampCount> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const presets::StatusLampRow& lamp = presets::StatusLampRows[i];
        rows[i] = {fw::ControlIndex(Controls, lamp.rectangle, fw::ControlKind::Rectangle),
                   fw::ControlIndex(Controls, lamp.label, fw::ControlKind::Label)};
    }
    return rows;
}
();

} // namespace MainWindowLayout
