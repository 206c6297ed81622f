#pragma once

#include "presets/renamesettings.h"

#include "framework/core/plist.h"

#include <QString>
#include <array>
#include <variant>

// A setting, by its member of RenameSettings.
using SettingMember =
    std::variant<int32_t RenameSettings::*, bool RenameSettings::*, QString RenameSettings::*>;

// How a setting's value stands in a preset file.
enum class ValueForm {
    Integer, // decimal text, read through the framework's saturating Val
    Boolean, // "True" or "False"; only "True" reads as true
    Text,    // as held
    Path,    // as held: an absolute path, or the notice that stands in for one
};

// One row of the settings table: a preset setting and everything the preset
// files do with it.
struct PresetKey {
    // The key as it stands in a preset file.
    const char* key;
    SettingMember member;
    ValueForm form;
    // Its place in the order the factory preset and the settings window
    // write.
    int saveOrderPosition;
    // The text the factory default preset writes.
    const char* factoryValue;
    // The text converting an old-format preset gives it when the old file
    // lacks it or left it empty; nullptr: it stays empty.
    const char* conversionDefault;
    // A value of exactly one space is written as the white-space token.
    bool mayHoldWhiteSpaceToken;
};

// The settings table: one row per setting a preset holds, in the order the
// readers match the keys and the rewriters write them. Everything else about
// the settings' files is derived from it.
inline constexpr auto PresetKeyTable = [] {
    using S = RenameSettings;
    using enum ValueForm;
    constexpr bool Token = true;
    constexpr const char* NoList = "No Name List File";
    // clang-format off
    return std::to_array<PresetKey>({
    //   key                    member                    form     save factory  conversion   token
        {"PrefTabIDX",          &S::PrefTabIndex,         Integer,  0,  "0",     "0",         false},
        {"PDSepIDX",            &S::PrefixDSepIDX,        Integer,  7,  "3",     "3",         false},
        {"PDSep",               &S::PrefixDSep,           Text,     8,  "-",     "-",         Token},
        {"PPSepIDX",            &S::PrefixPSepIDX,        Integer,  9,  "0",     "3",         false},
        {"PPSep",               &S::PrefixPSep,           Text,    10,  "_",     "-",         Token},
        {"SDSepIDX",            &S::SuffixDSepIDX,        Integer, 11,  "3",     "3",         false},
        {"SDSep",               &S::SuffixDSep,           Text,    12,  "-",     "-",         Token},
        {"SSSepIDX",            &S::SuffixSSepIDX,        Integer, 13,  "0",     "3",         false},
        {"SSSep",               &S::SuffixSSep,           Text,    14,  "_",     "-",         Token},
        {"PreAddA",             &S::PrefixAddA,           Boolean, 15,  "False", "False",     false},
        {"SufAddA",             &S::SuffixAddA,           Boolean, 16,  "False", "False",     false},
        {"RenameMenuIDX",       &S::RenameMenuIndex,      Text,     1,  "0",     "0",         false},
        {"NameNummer",          &S::NameNummer,           Integer,  2,  "1",     "1",         false},
        {"NameNummerFormat",    &S::NameNummerFormat,     Text,     3,  "00",    "00",        false},
        {"NameIncrement",       &S::NameIncrement,        Integer,  4,  "1",     "1",         false},
        {"NamePrefix",          &S::NamePrefix,           Text,     5,  "",      nullptr,     false},
        {"NameSuffix",          &S::NameSuffix,           Text,     6,  "",      nullptr,     false},
        {"NameFind",            &S::NameFind,             Text,    21,  "",      nullptr,     Token},
        {"NameReplace",         &S::NameReplace,          Text,    22,  "",      nullptr,     Token},
        {"DefaultTargetFolder", &S::DefaultTargetFolder,  Path,    35,  "",      nullptr,     false},
        {"UseCopyFile",         &S::UseCopyFile,          Boolean, 36,  "False", "False",     false},
        {"UseMoveFile",         &S::UseMoveFile,          Boolean, 37,  "False", "False",     false},
        {"AddFiles",            &S::AddFilesStatus,       Boolean, 38,  "False", "False",     false},
        {"OFDate",              &S::OFDateStatus,         Boolean, 40,  "False", "False",     false},
        {"QuitAfterJob",        &S::QuitAfterJob,         Boolean, 41,  "False", "False",     false},
        {"MenuPrefixIDX",       &S::MenuPrefix,           Integer, 17,  "0",     "0",         false},
        {"MenuSuffixIDX",       &S::MenuSuffix,           Integer, 18,  "0",     "0",         false},
        {"FileEXT",             &S::FileExtensionNEW,     Text,    23,  "",      nullptr,     false},
        {"NameLastIndex",       &S::NameNrLastStatus,     Boolean, 19,  "False", "False",     false},
        // An old preset continues its numbering where its start number stands
        // (see withConversionDefaults).
        {"NameLastIndexValue",  &S::NameNrLast,           Integer, 20,  "1",     nullptr,     false},
        {"TruncateP",           &S::TruncatePiece,        Integer, 24,  "",      nullptr,     false},
        {"RomNameNr",           &S::RomNameNummer,        Integer, 25,  "1",     "1",         false},
        {"RomNameInc",          &S::RomNameIncrement,     Integer, 26,  "1",     "1",         false},
        {"RomNamePre",          &S::RomNamePrefix,        Text,    27,  "",      nullptr,     false},
        {"RomNameSuf",          &S::RomNameSuffix,        Text,    28,  "",      nullptr,     false},
        {"RomAddPre",           &S::RomAddPrefix,         Integer, 29,  "",      nullptr,     false},
        {"RomAddPreSep",        &S::RomAddPrefixSep,      Text,    30,  "",      nullptr,     Token},
        {"RomAddSuf",           &S::RomAddSuffix,         Integer, 31,  "",      nullptr,     false},
        {"RomAddSufSep",        &S::RomAddSuffixSep,      Text,    32,  "",      nullptr,     Token},
        {"SubFolder",           &S::SubFolderStatus,      Boolean, 39,  "False", "False",     false},
        {"AddAtPosi",           &S::AddAtPos,             Integer, 33,  "0",     "3",         false},
        {"AddAtPosiText",       &S::AddAtPosText,         Text,    34,  "###",   "####  ",    false},
        {"RandomRangeU_",       &S::RandomRangeU,         Text,    42,  "1",     "1",         false},
        {"RandomRangeO_",       &S::RandomRangeO,         Text,    43,  "999",   "999",       false},
        {"RandomPrefix_",       &S::RandomPrefix,         Text,    44,  "",      nullptr,     false},
        {"RandomSuffix_",       &S::RandomSuffix,         Text,    45,  "",      nullptr,     false},
        {"ImportFileListSep_",  &S::ImportFileListSep,    Integer, 46,  "0",     "0",         false},
        {"ImportFileListPath_", &S::ImportFileListPath,   Path,    47,  NoList,  NoList,      false},
    });
    // clang-format on
}();

inline constexpr int PresetKeyCount = int(PresetKeyTable.size());

// The position of a setting's row in PresetKeyTable; a member the table lacks
// does not compile.
consteval int keyTableIndex(SettingMember member) {
    for (int k = 0; k < PresetKeyCount; ++k) {
        if (PresetKeyTable[size_t(k)].member == member)
            return k;
    }
    throw "no row of PresetKeyTable holds this setting";
}

// How many settings a preset holds in the form.
constexpr int presetKeyCount(ValueForm form) {
    int count = 0;
    for (const PresetKey& key : PresetKeyTable)
        count += key.form == form;
    return count;
}

namespace presetformat_detail {
constexpr std::array<int, PresetKeyCount> saveOrder() {
    std::array<int, PresetKeyCount> order{};
    order.fill(-1);
    for (int k = 0; k < PresetKeyCount; ++k)
        order[size_t(PresetKeyTable[size_t(k)].saveOrderPosition)] = k;
    return order;
}
inline constexpr std::array<int, PresetKeyCount> SaveOrder = saveOrder();
} // namespace presetformat_detail

// Indexes into PresetKeyTable in the order the factory preset and the
// settings window write them.
constexpr const std::array<int, PresetKeyCount>& PresetSaveOrder() {
    return presetformat_detail::SaveOrder;
}

// A value of exactly one space is written as this token in the keys that may
// hold it, and read back as the space; the settings hold the space.
inline const QString WhiteSpaceToken = QStringLiteral("#W-S#");

enum class PresetKeyOrder { KeyTable, SaveOrder };

// A setting as the text a preset file holds: integers as decimal text,
// Booleans as "True" or "False", texts unchanged but for one space, which is
// the white-space token in the keys that may hold it.
QString presetValueText(const RenameSettings& settings, const PresetKey& key);
// The reverse: integers through the framework's saturating Val, Booleans true
// only for "True", texts unchanged but for the white-space token, which is
// one space in the keys that may hold it.
void setPresetValueFromText(RenameSettings& settings, const PresetKey& key, const QString& text);

// The key and value pairs of settings in the given order.
fw::PlistPairs presetPairs(const RenameSettings& settings, PresetKeyOrder order);
// The factory default preset's pairs, exactly as it is written: save order,
// with empty texts for the three integers the factory leaves blank.
fw::PlistPairs factoryPresetPairs();
