#pragma once

#include "framework/ui/windowtable.h"

// The preset window's rows as written in presetwindowlayout.def.
namespace PresetWinRows {
inline constexpr QRgb LoadingText = qRgb(89, 89, 89);

inline constexpr fw::ControlRow Written[] = {
#define CONTROL FW_LAYOUT_ROW
#include "presetmanager/ui/presetwindowlayout.def"
#undef CONTROL
};
} // namespace PresetWinRows

// Text in the platform's font at 10 pixels, and only the list in the Tab
// key's way, unless a row says otherwise.
inline constexpr auto PresetWinLayout =
    fw::WithDefaults(PresetWinRows::Written, {.font = "System", .textSize = 10, .tabStops = false});

// The window's own height.
inline constexpr int PresetWinHeight = 120;
