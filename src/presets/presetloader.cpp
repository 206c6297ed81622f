/*
 * Turns a preset file into settings and what follows from them, in two steps that share one
 * PresetLoad. The first reads the file, converting an old format, and applies its values; the
 * second looks at the paths those values name and builds stamps, preview and lamps. Each step runs
 * inside runPresetMethod, whose result becomes the load's error, and changes the PresetLoad in
 * place. The second step belongs only after a first that ended with PresetError::None.
 */
#include "presets/presetloader.h"

#include "naming/datetimemode.h"
#include "naming/namelist.h"
#include "naming/patternpreview.h"
#include "presets/oldpresetconversion.h"
#include "presets/preferencefiles.h"

#include "framework/core/errors.h"
#include "framework/core/strings.h"

namespace presets {

namespace {

// The reader always makes one pass per key, over the children that the pairs
// of a current preset take.
constexpr int ReaderLastPosition = 2 * PresetKeyCount - 1;

PresetValues readPresetValues(const fw::FolderItem& file, PresetLoad& load) {
    fw::XmlDocument document =
        parsePresetText(readPresetText(file, ExistenceTest::MissingFileReadsEmpty));
    // Conversion rewrites the file itself, so the text parsed before it is stale and the file is
    // read again. The outcome is only stored here; the second read follows whatever it says.
    if (isOldFormatDictionary(presetDictionary(document))) {
        load.conversion = ConvertOldPreset(file);
        document = parsePresetText(readPresetText(file, ExistenceTest::None));
    }
    PresetValues values;
    readPresetPairs(presetDictionary(document), ReaderLastPosition, values);
    return values;
}

void testTargetFolder(RenameSettings& s) {
    if (isUsableTargetFolder(s.DefaultTargetFolder))
        return;
    // The notice does not start with a slash, so pathsLookedAt() and a later test treat it as no
    // folder. With both flags off, the file handling lamp goes dark.
    s.DefaultTargetFolder = folderNotice();
    s.UseCopyFile = false;
    s.UseMoveFile = false;
}

void readNameList(const RenameSettings& s, DerivedSettings& d) {
    // Cleared first, so that an empty, relative or missing path leaves no names from the previous
    // preset.
    d.ImportFileListArray.clear();
    const QString& path = s.ImportFileListPath;
    if (!path.startsWith(u'/') || !fw::FolderItem(path).exists())
        return;
    std::optional<QStringList> names =
        naming::GetNameList(fw::FolderItem(path), s.ImportFileListSep);
    // Leaves finish() at once: stamps, preview and lamps stay as the load held them before.
    if (!names)
        throw fw::NilObjectException("name list file cannot be opened");
    d.ImportFileListArray = std::move(*names);
}

void makeStamps(const RenameSettings& s, DerivedSettings& d) {
    using naming::StampSide;
    d.TempPrefixZu = naming::stampWithSeparator(
        StampSide::Prefix, naming::GetCurrentDateTime(s.MenuPrefix, s.PrefixDSep), s.PrefixPSep);
    d.TempSuffixZu = naming::stampWithSeparator(
        StampSide::Suffix, naming::GetCurrentDateTime(s.MenuSuffix, s.SuffixDSep), s.SuffixSSep);
}

void read(const fw::FolderItem& file, PresetLoad& result) {
    const PresetValues values = readPresetValues(file, result);
    // All values are read before the first is applied, so a failed read leaves the settings as
    // they were.
    applyPresetValues(values, result.settings);
    if (result.conversion)
        result.oldPresetNotice = oldPresetNotice(file.name());
}

void finish(PresetLoad& result) {
    // The order counts: the folder test may clear the flags that the lamps show, and the preview
    // needs the names and stamps already in derived.
    testTargetFolder(result.settings);
    readNameList(result.settings, result.derived);
    makeStamps(result.settings, result.derived);
    result.previewText = naming::CreatName(result.settings, result.derived);
    result.lamps = statusLamps(result.settings);
}

} // namespace

PresetLoad GetPrefFile(const fw::FolderItem& file, const RenameSettings& current,
                       const DerivedSettings& currentDerived) {
    PresetLoad result = readPrefFile(file, current, currentDerived);
    // Finishing overwrites error, so running it after a failed read would lose that failure.
    if (result.error == PresetError::None)
        finishPrefLoad(result);
    return result;
}

PresetLoad readPrefFile(const fw::FolderItem& file, const RenameSettings& current,
                        const DerivedSettings& currentDerived) {
    PresetLoad result{current, currentDerived};
    result.error = runPresetMethod([&] { read(file, result); });
    return result;
}

void finishPrefLoad(PresetLoad& load) {
    load.error = runPresetMethod([&] { finish(load); });
}

QStringList pathsLookedAt(const RenameSettings& settings) {
    QStringList paths;
    for (const QString* path : {&settings.DefaultTargetFolder, &settings.ImportFileListPath})
        if (path->startsWith(u'/'))
            paths.append(*path);
    return paths;
}

void applyPresetValues(const PresetValues& values, RenameSettings& settings) {
    for (size_t k = 0; k < values.size(); ++k)
        setPresetValueFromText(settings, PresetKeyTable[k], values[k]);
}

bool isUsableTargetFolder(const QString& path) {
    // A link to a folder is that folder; walks and deletes still take a link
    // as itself.
    return path.startsWith(u'/') && fw::FolderItem(path).followingLinks().isDirectory();
}

QString folderNotice() {
    return QStringLiteral("FOLDER does NOT exist more!\nPlease set a NEW Default Folder!");
}

QString oldPresetNotice(const QString& fileName) {
    // Drops the six characters of ".plist": "Holiday.plist" has 13, so Left keeps 7, "Holiday".
    const QString presetName = fw::Left(fileName, fw::Len(fileName) - 6);
    return QStringLiteral("''") + presetName + QStringLiteral("'' is an old Preset.\n\n") +
           QStringLiteral("It is converted to the new format now.\n") +
           QStringLiteral("Please check this Preset if it is still up-to-date and save it again.");
}

fw::Result restoreMissingDefaultSet() {
    if (PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).exists())
        return fw::Result::success();
    return PreferenceFiles::FirstSet();
}

} // namespace presets
