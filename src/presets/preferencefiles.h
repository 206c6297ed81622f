#pragma once

#include "files/folderitem.h"
#include "files/result.h"
#include "framework/core/steps.h"

#include <QString>
#include <QStringList>

struct RenameSettings;

// Where the program keeps its files, and the writers and listing rule of the
// presets folder. All of it lives under the user's Preferences folder.
namespace PreferenceFiles {

inline const QString PresetsFolderName = QStringLiteral("com.Quindle.Presets");
inline const QString StatusFileName = QStringLiteral("com.Quindle.plist");
inline const QString TempFolderName = QStringLiteral(".TempFolder");
inline const QString DefaultPresetName = QStringLiteral("Default Set");
inline const QString PresetExtension = QStringLiteral(".plist");

fw::FolderItem presetsFolder();
fw::FolderItem statusFile();
fw::FolderItem tempFolder();
// The preset file that a row text of a presets list names.
fw::FolderItem presetFile(const QString& presetName);

// Writes the factory default preset "Default Set.plist", replacing it.
fw::Result FirstSet();
// Writes the settings as a preset file, its keys in the save order,
// replacing the file only once the whole text is written.
fw::Result SavePreset(const fw::FolderItem& file, const RenameSettings& settings);
// Writes the status file with the three values, replacing it.
fw::Result FirstStatus(const QString& presetStatus, const QString& winPosLeft,
                       const QString& winPosTop);

// The start-up duty: a missing status file is written with the first-start
// values; a missing presets folder is created with ".TempFolder" and the
// factory default preset. Anything else that is missing is left alone.
fw::Result ensureAtStartUp();
// Removes what killed Quindles left in the two folders (save temporaries,
// part-made copies of any depth), in steps of a bounded amount of work for a
// caller that gives way to the event loop between them. What cannot be
// removed goes to the error output: there is no window to tell it in. A save
// of this process meanwhile waits, and fails after a while, as for any
// other holder of the folder.
fw::Steps sweepAtStartUpSteps();

// Puts right what the notes of killed Quindles name (a placeholder under a
// user's new name, a file set aside, a file left under two names), in steps
// of a bounded amount of work for a caller that gives way to the event loop
// between them. Documents that may lie where it works are to be taken in
// only once it is done.
fw::Steps repairAtStartUpSteps();

enum class ScanFor { PresetsMenu, PresetManager };
// The presets in the folder, in its listing order: names not beginning with
// ".", visible, ending in ".plist" (case-sensitive), without that ending. The
// preset manager's list leaves out "Default Set".
QStringList PresetScan(ScanFor purpose = ScanFor::PresetsMenu);
QStringList PresetScan(const fw::FolderItem& folder, ScanFor purpose);

} // namespace PreferenceFiles
