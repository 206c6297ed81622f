#pragma once

#include "framework/ui/controlrow.h"

#include <iterator>

// The preset window's controls in the order they are made, which is also
// their keyboard order: only the list takes the focus.
namespace PresetWinLayoutRows {
inline constexpr QRgb LoadingText = qRgb(89, 89, 89);
} // namespace PresetWinLayoutRows

// clang-format off
inline constexpr fw::ControlRow PresetWinLayout[] = {
    {.kind = fw::ControlKind::ListBox, .name = "PresetList",
     .left = 128, .top = 19, .width = 300, .height = 94, .text = "Preset List",
     .font = "System", .textSize = 12, .columnWidths = "*", .singleSelection = true},
    {.kind = fw::ControlKind::PushButton, .name = "ButtSave",
     .left = 450, .top = 15, .width = 120, .height = 18, .text = "Save as Preset ...",
     .help = "Adds and saves current setting as Preset.",
     .font = "System", .textSize = 10, .tabStop = false},
    {.kind = fw::ControlKind::PushButton, .name = "ButtRename",
     .left = 450, .top = 39, .width = 120, .height = 18, .text = "Rename Preset ...",
     .help = "Renames selected Preset.",
     .font = "System", .textSize = 10, .enabled = false, .tabStop = false},
    {.kind = fw::ControlKind::PushButton, .name = "ButtDelete",
     .left = 450, .top = 71, .width = 120, .height = 18, .text = "Delete Preset",
     .help = "Deletes selected Preset.",
     .font = "System", .textSize = 10, .enabled = false, .tabStop = false},
    {.kind = fw::ControlKind::Separator, .name = "Separator11",
     .left = 450, .top = 62, .width = 120, .height = 4, .tabStop = false},
    {.kind = fw::ControlKind::Label, .name = "LoadPresetMonitor",
     .left = 4, .top = 64, .width = 110, .height = 20, .text = "Loading Preset ...",
     .font = "System", .textSize = 12, .bold = true, .align = Qt::AlignCenter,
     .textColor = PresetWinLayoutRows::LoadingText, .visible = false, .tabStop = false},
    {.kind = fw::ControlKind::PushButton, .name = "ButtDeleteAll",
     .left = 450, .top = 96, .width = 120, .height = 18, .text = "Delete all Presets",
     .help = "Deletes all Presets.",
     .font = "System", .textSize = 10, .enabled = false, .tabStop = false},
};
// clang-format on

static_assert(std::size(PresetWinLayout) == 7, "the preset window has seven controls");

// One typed accessor per control, in the table's order: X(framework class, name).
#define PRESETWIN_CONTROLS(X)                                                                      \
    X(ListBoxControl, PresetList)                                                                  \
    X(PushButton, ButtSave)                                                                        \
    X(PushButton, ButtRename)                                                                      \
    X(PushButton, ButtDelete)                                                                      \
    X(Separator, Separator11)                                                                      \
    X(Label, LoadPresetMonitor)                                                                    \
    X(PushButton, ButtDeleteAll)
