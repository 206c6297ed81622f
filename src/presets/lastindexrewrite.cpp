#include "presets/lastindexrewrite.h"

#include "framework/core/errors.h"
#include "framework/core/plist.h"
#include "framework/core/strings.h"

namespace presets {

namespace {
constexpr int OFDateIndex = 23;
constexpr int NameLastIndexValueIndex = 29;
} // namespace

PresetError SavePreSetForLastIDX(const fw::FolderItem& file, int32_t nameNrLast) {
    return runPresetMethod([&] {
        // A missing file reads as the empty text, which is no XML document:
        // nothing is written and no file is created.
        const fw::XmlDocument document =
            parsePresetText(readPresetText(file, ExistenceTest::MissingFileReadsEmpty));
        const fw::XmlNode& dictionary = presetDictionary(document);
        PresetValues values;
        readPresetPairs(dictionary, dictionary.childCount() - 1, values);
        if (values[OFDateIndex].isEmpty())
            values[OFDateIndex] = QStringLiteral("False");
        values[NameLastIndexValueIndex] = fw::Str(int64_t(nameNrLast));
        if (!fw::writePlist(file, keyTablePairs(values)))
            throw fw::NilObjectException("preset cannot be written");
    });
}

} // namespace presets
