#pragma once

#include "presets/renamesettings.h"

#include <QString>
#include <array>
#include <optional>

namespace presets {

enum class LampState { Dark, Lit, LitMove };

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

struct LampColours {
    Rgb fill;
    Rgb text;
    bool operator==(const LampColours&) const = default;
};

// The rectangle fill and label text colours of a lamp state. The main
// window's layout draws its lamps dark.
constexpr LampColours lampColours(LampState state) {
    switch (state) {
    case LampState::Lit:
        return {{148, 151, 134}, {220, 220, 220}};
    case LampState::LitMove:
        return {{148, 151, 134}, {255, 200, 20}};
    case LampState::Dark:
        break;
    }
    return {{214, 219, 191}, {191, 191, 191}};
}

// What a screen reader tells of a lamp beside its text, which reads the same
// lit or dark: whether the lamp's option is on.
constexpr const char* lampSpokenState(LampState state) {
    return state == LampState::Dark ? "Off" : "On";
}

enum class StatusLampId { SubFolder, LastIndex, AddToBatch, AutoQuit, NewDate, FileHandling };

// The six lamps of the main window's status bar, left to right, in the
// order of their ids: the controls the layout makes for each and the text it
// gives the label.
struct StatusLampRow {
    StatusLampId id;
    const char* rectangle;
    const char* label;
    const char* designText;
};
inline constexpr int StatusLampCount = 6;
inline constexpr std::array<StatusLampRow, StatusLampCount> StatusLampRows = {{
    {StatusLampId::SubFolder, "BGSubFolder", "SubFolderFeld", "Sub folder"},
    {StatusLampId::LastIndex, "BGLastIDX", "txtLastIDX", "Last Index"},
    {StatusLampId::AddToBatch, "BGaf", "txtAF", "Add to Batch"},
    {StatusLampId::AutoQuit, "BGaq", "txtAQ", "Auto Quit"},
    {StatusLampId::NewDate, "BGNewDate", "NewDateFeld", "New Date"},
    {StatusLampId::FileHandling, "BGFileHandling", "FileHandlingFeld", "Move file"},
}};
static_assert(
    [] {
        for (int i = 0; i < StatusLampCount; ++i)
            if (StatusLampRows[size_t(i)].id != StatusLampId(i))
                return false;
        return true;
    }(),
    "the lamp rows stand in the order of their ids");
constexpr const StatusLampRow& statusLampRow(StatusLampId id) {
    return StatusLampRows[size_t(id)];
}

struct LampSetting {
    LampState state = LampState::Dark;
    // The label's new text; nullopt keeps its design text.
    std::optional<QString> text;
    bool operator==(const LampSetting&) const = default;
};
using StatusLamps = std::array<LampSetting, StatusLampCount>;

// The lamps of a loaded preset, in StatusLampRows order. The last-index lamp
// is lit only when the mode text is exactly "0"; the file handling lamp shows
// "Copy file" before "Move file" when both options are on.
StatusLamps statusLamps(const RenameSettings& settings);

} // namespace presets
