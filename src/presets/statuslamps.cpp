#include "presets/statuslamps.h"

#include "naming/renamemode.h"

namespace presets {

const std::array<StatusLampRow, StatusLampCount> StatusLampRows = {{
    {StatusLampId::SubFolder, "BGSubFolder", "SubFolderFeld", "Sub folder"},
    {StatusLampId::LastIndex, "BGLastIDX", "txtLastIDX", "Last Index"},
    {StatusLampId::AddToBatch, "BGaf", "txtAF", "Add to Batch"},
    {StatusLampId::AutoQuit, "BGaq", "txtAQ", "Auto Quit"},
    {StatusLampId::NewDate, "BGNewDate", "NewDateFeld", "New Date"},
    {StatusLampId::FileHandling, "BGFileHandling", "FileHandlingFeld", "Move file"},
}};

LampColours lampColours(LampState state) {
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

namespace {

LampSetting lamp(bool lit) {
    return {lit ? LampState::Lit : LampState::Dark, std::nullopt};
}

LampSetting fileHandlingLamp(const RenameSettings& s) {
    if (s.UseCopyFile)
        return {LampState::Lit, QStringLiteral("Copy file")};
    if (s.UseMoveFile)
        return {LampState::LitMove, QStringLiteral("Move file")};
    return {LampState::Dark, QStringLiteral("....... file")};
}

} // namespace

StatusLamps statusLamps(const RenameSettings& s) {
    return {
        lamp(s.SubFolderStatus),
        lamp(s.NameNrLastStatus && naming::isIndexModeText(s.RenameMenuIndex)),
        lamp(s.AddFilesStatus),
        lamp(s.QuitAfterJob),
        lamp(s.OFDateStatus),
        fileHandlingLamp(s),
    };
}

} // namespace presets
