#pragma once

#include "presetmanager/presetdrawer.h"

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

// The window's own height, and the rows of its list and of its column of
// buttons with the line between them, which rise together, top first.
inline constexpr int PresetWinHeight = 120;
inline constexpr int PresetWinListRow = fw::ControlIndex(PresetWinLayout, "PresetList");
inline constexpr int PresetWinColumnRows[] = {
    fw::ControlIndex(PresetWinLayout, "ButtSave"),
    fw::ControlIndex(PresetWinLayout, "ButtRename"),
    fw::ControlIndex(PresetWinLayout, "Separator11"),
    fw::ControlIndex(PresetWinLayout, "ButtDelete"),
    fw::ControlIndex(PresetWinLayout, "ButtDeleteAll"),
};
inline constexpr presetdrawer::Full PresetWinDrawer{
    .height = PresetWinHeight,
    .listTop = PresetWinLayout[PresetWinListRow].top,
    .listHeight = PresetWinLayout[PresetWinListRow].height,
    .columnTop = PresetWinLayout[PresetWinColumnRows[0]].top,
    .columnBottom = PresetWinLayout[PresetWinColumnRows[4]].top +
                    PresetWinLayout[PresetWinColumnRows[4]].height,
};
