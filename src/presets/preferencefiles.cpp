#include "presets/preferencefiles.h"

#include "presets/presetformat.h"

#include "files/leftovernotes.h"
#include "files/leftovers.h"
#include "files/plistfile.h"
#include "files/reservednames.h"
#include "framework/core/descriptor.h"
#include "framework/core/filenames.h"

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace PreferenceFiles {

fw::FolderItem presetsFolder() {
    return fw::FolderItem::preferencesFolder().child(PresetsFolderName);
}

fw::FolderItem statusFile() {
    return fw::FolderItem::preferencesFolder().child(StatusFileName);
}

fw::FolderItem tempFolder() {
    return presetsFolder().child(TempFolderName);
}

fw::FolderItem presetFile(const QString& presetName) {
    return presetsFolder().child(presetName + PresetExtension);
}

fw::Result FirstSet() {
    return fw::writePlist(presetFile(DefaultPresetName), factoryPresetPairs());
}

fw::Result SavePreset(const fw::FolderItem& file, const RenameSettings& settings) {
    return fw::writePlist(file, presetPairs(settings, PresetKeyOrder::SaveOrder));
}

fw::Result FirstStatus(const QString& presetStatus, const QString& winPosLeft,
                       const QString& winPosTop) {
    return fw::writePlist(statusFile(), {{QStringLiteral("PresetStatus"), presetStatus},
                                         {QStringLiteral("WinPosLeft"), winPosLeft},
                                         {QStringLiteral("WinPosTop"), winPosTop}});
}

fw::Result ensureAtStartUp() {
    const fw::FolderItem preferences = fw::FolderItem::preferencesFolder();
    if (!preferences.exists()) {
        // A brand-new account may not have its Preferences folder yet.
        if (fw::Result made = preferences.createAsFolder(); !made)
            return made;
    }
    if (!statusFile().exists()) {
        if (fw::Result written = FirstStatus(QStringLiteral("0"), QString(), QString()); !written)
            return written;
    }
    const fw::FolderItem folder = presetsFolder();
    if (!folder.exists()) {
        if (fw::Result made = folder.createAsFolder(); !made)
            return made;
        if (fw::Result made = tempFolder().createAsFolder(); !made)
            return made;
        return FirstSet();
    }
    return fw::Result::success();
}

namespace {

fw::Steps sweepSteps(std::vector<QByteArray> folders) {
    for (const QByteArray& path : folders) {
        const fw::Descriptor fd(
            ::open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            continue;
        fw::Swept swept;
        fw::Steps sweeping = fw::sweepLeftoverSteps(fd.get(), path, swept);
        while (sweeping.next())
            co_yield fw::Step{};
        if (swept.unfinished > 0)
            std::fprintf(stderr, "%s: %s\n", path.constData(), swept.error.constData());
    }
}

} // namespace

fw::Steps sweepAtStartUpSteps() {
    // A save cut short by a kill leaves its temporary beside the file, where
    // no unnamed file could be had (exFAT); a copy into the presets folder
    // its part-made folder. The folders are the ones of now, however late
    // the steps run.
    return sweepSteps({fw::encodeFileName(fw::FolderItem::preferencesFolder().path()),
                       fw::encodeFileName(presetsFolder().path())});
}

fw::Steps repairAtStartUpSteps() {
    fw::Recovered done;
    fw::Steps repairing = fw::recoverNotedLeftoverSteps(fw::ItemOps::system(), std::nullopt, done);
    while (repairing.next())
        co_yield fw::Step{};
}

QStringList PresetScan(ScanFor purpose) {
    return PresetScan(presetsFolder(), purpose);
}

QStringList PresetScan(const fw::FolderItem& folder, ScanFor purpose) {
    QStringList names;
    for (const QString& name : folder.entryNames()) {
        if (name.startsWith(u'.') || !name.endsWith(PresetExtension))
            continue;
        // "Visible" is the leading-dot test again on Linux; kept as its own
        // step so the rule reads as the program applies it.
        if (!folder.child(name).isVisible())
            continue;
        const QString preset = name.left(name.size() - PresetExtension.size());
        if (purpose == ScanFor::PresetManager && preset == DefaultPresetName)
            continue;
        names.append(preset);
    }
    return names;
}

} // namespace PreferenceFiles
