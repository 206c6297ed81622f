#include "presets/oldpresetconversion.h"

#include "framework/core/errors.h"
#include "framework/core/plist.h"

namespace presets {

namespace {
constexpr int NameNummerIndex = 12;
constexpr int NameLastIndexValueIndex = 29;
} // namespace

const std::array<ConversionDefault, PresetKeyCount> ConversionDefaults = {{
    {"PrefTabIDX", "0"},
    {"PDSepIDX", "3"},
    {"PDSep", "-"},
    {"PPSepIDX", "3"},
    {"PPSep", "-"},
    {"SDSepIDX", "3"},
    {"SDSep", "-"},
    {"SSSepIDX", "3"},
    {"SSSep", "-"},
    {"PreAddA", "False"},
    {"SufAddA", "False"},
    {"RenameMenuIDX", "0"},
    {"NameNummer", "1"},
    {"NameNummerFormat", "00"},
    {"NameIncrement", "1"},
    {"NamePrefix", nullptr},
    {"NameSuffix", nullptr},
    {"NameFind", nullptr},
    {"NameReplace", nullptr},
    {"DefaultTargetFolder", nullptr},
    {"UseCopyFile", "False"},
    {"UseMoveFile", "False"},
    {"AddFiles", "False"},
    {"OFDate", "False"},
    {"QuitAfterJob", "False"},
    {"MenuPrefixIDX", "0"},
    {"MenuSuffixIDX", "0"},
    {"FileEXT", nullptr},
    {"NameLastIndex", "False"},
    {"NameLastIndexValue", nullptr}, // the start number's text, see below
    {"TruncateP", nullptr},
    {"RomNameNr", "1"},
    {"RomNameInc", "1"},
    {"RomNamePre", nullptr},
    {"RomNameSuf", nullptr},
    {"RomAddPre", nullptr},
    {"RomAddPreSep", nullptr},
    {"RomAddSuf", nullptr},
    {"RomAddSufSep", nullptr},
    {"SubFolder", "False"},
    {"AddAtPosi", "3"},
    {"AddAtPosiText", "####  "},
    {"RandomRangeU_", "1"},
    {"RandomRangeO_", "999"},
    {"RandomPrefix_", nullptr},
    {"RandomSuffix_", nullptr},
    {"ImportFileListSep_", "0"},
    {"ImportFileListPath_", "No Name List File"},
}};

bool isOldFormatDictionary(const fw::XmlNode& dictionary) {
    return dictionary.childCount() < OldFormatChildLimit;
}

PresetValues withConversionDefaults(PresetValues values) {
    for (size_t k = 0; k < values.size(); ++k)
        if (values[k].isEmpty() && ConversionDefaults[k].value)
            values[k] = QString::fromLatin1(ConversionDefaults[k].value);
    // An old preset continues its numbering where its start number stands.
    if (values[NameLastIndexValueIndex].isEmpty())
        values[NameLastIndexValueIndex] = values[NameNummerIndex];
    return values;
}

PresetError ConvertOldPreset(const fw::FolderItem& file) {
    return runPresetMethod([&] {
        const fw::XmlDocument document =
            parsePresetText(readPresetText(file, ExistenceTest::MissingFileReadsEmpty));
        const fw::XmlNode& dictionary = presetDictionary(document);
        PresetValues values;
        readPresetPairs(dictionary, dictionary.childCount() - 1, values);
        if (!fw::writePlist(file, keyTablePairs(withConversionDefaults(std::move(values)))))
            throw fw::NilObjectException("converted preset cannot be written");
    });
}

} // namespace presets
