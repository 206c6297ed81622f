/*
 * Derives the state and text of the six status bar lamps from a preset's settings, without
 * touching any control.
 */
#include "presets/statuslamps.h"

#include "naming/renamemode.h"

namespace presets {

namespace {

LampSetting lamp(bool lit) {
    return {lit ? LampState::Lit : LampState::Dark, std::nullopt};
}

LampSetting fileHandlingLamp(const RenameSettings& s) {
    if (s.UseCopyFile)
        return {LampState::Lit, QStringLiteral("Copy file")};
    if (s.UseMoveFile)
        return {LampState::LitMove, QStringLiteral("Move file")};
    // The layout's own text is "Move file", so the dark lamp brings a text too; nullopt would
    // leave that one standing.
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
