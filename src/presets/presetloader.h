#pragma once

#include "naming/derivedsettings.h"
#include "presets/presetdocument.h"
#include "presets/renamesettings.h"
#include "presets/statuslamps.h"

#include "files/folderitem.h"
#include "files/result.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace presets {

// What loading a preset file leaves behind. The main window takes settings
// and derived over in every case: a load that fails part-way keeps what its
// earlier steps did.
struct PresetLoad {
    RenameSettings settings;
    DerivedSettings derived;
    // How the load ended; the caller recovers by the kind (see PresetError).
    PresetError error = PresetError::None;
    // Set when the file was an old-format preset and its conversion ran: how
    // the conversion ended, for the caller's recovery of that step.
    std::optional<PresetError> conversion;

    // The rest is meaningful only when the load completed (error None).
    // The pattern preview; nullopt keeps the label's text.
    std::optional<QString> previewText;
    StatusLamps lamps;
    // The message to show last, for a converted old preset.
    std::optional<QString> oldPresetNotice;
};

// Loads a preset file over the current settings: reads it (converting an
// old-format file in place first), applies its values, tests the target
// folder, reads the name list, makes the date stamps at fw::now(), composes
// the pattern preview and the status lamps. Nothing is shown and, apart from
// the conversion, nothing written.
PresetLoad GetPrefFile(const fw::FolderItem& file, const RenameSettings& current,
                       const DerivedSettings& currentDerived);

// GetPrefFile in its two steps, for a caller that makes the calls of each
// where they may wait: the file read, converted and its values applied;
// then, where that went well, the looks at the paths the values name (the
// target folder, the name list) and what follows from them.
PresetLoad readPrefFile(const fw::FolderItem& file, const RenameSettings& current,
                        const DerivedSettings& currentDerived);
void finishPrefLoad(PresetLoad& load);
// The paths finishPrefLoad() looks at, of those settings.
QStringList pathsLookedAt(const RenameSettings& settings);

// The values into settings, each in its key's form (setPresetValueFromText).
void applyPresetValues(const PresetValues& values, RenameSettings& settings);

// Only an absolute path to an existing folder, or to a link that leads to
// one, can receive files.
bool isUsableTargetFolder(const QString& path);

// The text that replaces a target folder that is missing.
QString folderNotice();
// The message after loading a converted old preset; the name is the file's
// name without its ".plist".
QString oldPresetNotice(const QString& fileName);

// The recovery after an out-of-bounds error: writes the factory default
// preset only when "Default Set.plist" is missing, so a broken preset never
// replaces the user's own default set.
fw::Result restoreMissingDefaultSet();

} // namespace presets
