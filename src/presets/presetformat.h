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
    // The settings window's control that shows it, by its name in that
    // window's layout; none for a setting the window shows no control of.
    // The window takes the setting's forms there from the control's kind and
    // this row's form, unless it says otherwise.
    const char* windowControl = nullptr;
};

// The settings table: one row per setting a preset holds, in the order the
// readers match the keys and the rewriters write them. Everything else about
// the settings' files is derived from it, and so is how the settings window
// shows and stores each setting.
inline constexpr auto PresetKeyTable = [] {
    using S = RenameSettings;
    using enum ValueForm;
    constexpr bool Token = true;
    constexpr const char* NoList = "No Name List File";
    // clang-format off
    return std::to_array<PresetKey>({
    //   key                    member                    form     save factory  conversion   token  the settings window's control
        {"PrefTabIDX",          &S::PrefTabIndex,         Integer,  0,  "0",     "0",         false,  "PrefMenuTab"},
        {"PDSepIDX",            &S::PrefixDSepIDX,        Integer,  7,  "3",     "3",         false,  "PrefixMDSep"},
        {"PDSep",               &S::PrefixDSep,           Text,     8,  "-",     "-",         Token,  "PrefixMDSep"},
        {"PPSepIDX",            &S::PrefixPSepIDX,        Integer,  9,  "0",     "3",         false,  "PrefixMPSep"},
        {"PPSep",               &S::PrefixPSep,           Text,    10,  "_",     "-",         Token,  "PrefixMPSep"},
        {"SDSepIDX",            &S::SuffixDSepIDX,        Integer, 11,  "3",     "3",         false,  "SuffixMDSep"},
        {"SDSep",               &S::SuffixDSep,           Text,    12,  "-",     "-",         Token,  "SuffixMDSep"},
        {"SSSepIDX",            &S::SuffixSSepIDX,        Integer, 13,  "0",     "3",         false,  "SuffixMSSep"},
        {"SSSep",               &S::SuffixSSep,           Text,    14,  "_",     "-",         Token,  "SuffixMSSep"},
        {"PreAddA",             &S::PrefixAddA,           Boolean, 15,  "False", "False",     false,  "PrefixMenuAdd"},
        {"SufAddA",             &S::SuffixAddA,           Boolean, 16,  "False", "False",     false,  "SuffixMenuAdd"},
        {"RenameMenuIDX",       &S::RenameMenuIndex,      Text,     1,  "0",     "0",         false,  "RenameMenu"},
        {"NameNummer",          &S::NameNummer,           Integer,  2,  "1",     "1",         false,  "NummerFeld"},
        {"NameNummerFormat",    &S::NameNummerFormat,     Text,     3,  "00",    "00",        false},
        {"NameIncrement",       &S::NameIncrement,        Integer,  4,  "1",     "1",         false,  "IncrementFeld"},
        {"NamePrefix",          &S::NamePrefix,           Text,     5,  "",      nullptr,     false,  "PrefixFeld"},
        {"NameSuffix",          &S::NameSuffix,           Text,     6,  "",      nullptr,     false,  "SuffixFeld"},
        {"NameFind",            &S::NameFind,             Text,    21,  "",      nullptr,     Token,  "FindFeld"},
        {"NameReplace",         &S::NameReplace,          Text,    22,  "",      nullptr,     Token,  "ReplaceFeld"},
        {"DefaultTargetFolder", &S::DefaultTargetFolder,  Path,    35,  "",      nullptr,     false,  "TargetFolderMonitorFeld"},
        {"UseCopyFile",         &S::UseCopyFile,          Boolean, 36,  "False", "False",     false,  "UseCopyFileBox"},
        {"UseMoveFile",         &S::UseMoveFile,          Boolean, 37,  "False", "False",     false,  "UseMoveFileBox"},
        {"AddFiles",            &S::AddFilesStatus,       Boolean, 38,  "False", "False",     false,  "AddFilesBox"},
        {"OFDate",              &S::OFDateStatus,         Boolean, 40,  "False", "False",     false,  "OFDateBox"},
        {"QuitAfterJob",        &S::QuitAfterJob,         Boolean, 41,  "False", "False",     false,  "QuitAfterJobBox"},
        {"MenuPrefixIDX",       &S::MenuPrefix,           Integer, 17,  "0",     "0",         false,  "PrefixMenu"},
        {"MenuSuffixIDX",       &S::MenuSuffix,           Integer, 18,  "0",     "0",         false,  "SuffixMenu"},
        {"FileEXT",             &S::FileExtensionNEW,     Text,    23,  "",      nullptr,     false,  "ExtensionField"},
        {"NameLastIndex",       &S::NameNrLastStatus,     Boolean, 19,  "False", "False",     false,  "LastIndexBox"},
        // An old preset continues its numbering where its start number stands
        // (see withConversionDefaults).
        {"NameLastIndexValue",  &S::NameNrLast,           Integer, 20,  "1",     nullptr,     false},
        {"TruncateP",           &S::TruncatePiece,        Integer, 24,  "",      nullptr,     false,  "TruncateField"},
        {"RomNameNr",           &S::RomNameNummer,        Integer, 25,  "1",     "1",         false,  "NummerRomFeld"},
        {"RomNameInc",          &S::RomNameIncrement,     Integer, 26,  "1",     "1",         false,  "IncrementRomFeld"},
        {"RomNamePre",          &S::RomNamePrefix,        Text,    27,  "",      nullptr,     false,  "PrefixRomFeld"},
        {"RomNameSuf",          &S::RomNameSuffix,        Text,    28,  "",      nullptr,     false,  "SuffixRomFeld"},
        {"RomAddPre",           &S::RomAddPrefix,         Integer, 29,  "",      nullptr,     false,  "PrefixAddRomFeld"},
        {"RomAddPreSep",        &S::RomAddPrefixSep,      Text,    30,  "",      nullptr,     Token,  "PrefixAddRomSepFeld"},
        {"RomAddSuf",           &S::RomAddSuffix,         Integer, 31,  "",      nullptr,     false,  "SuffixAddRomFeld"},
        {"RomAddSufSep",        &S::RomAddSuffixSep,      Text,    32,  "",      nullptr,     Token,  "SuffixAddRomSepFeld"},
        {"SubFolder",           &S::SubFolderStatus,      Boolean, 39,  "False", "False",     false,  "SubFolderBox"},
        {"AddAtPosi",           &S::AddAtPos,             Integer, 33,  "0",     "3",         false,  "AddAtPositionField"},
        {"AddAtPosiText",       &S::AddAtPosText,         Text,    34,  "###",   "####  ",    false,  "AddAtPositionTextField"},
        {"RandomRangeU_",       &S::RandomRangeU,         Text,    42,  "1",     "1",         false,  "PrefRandomURangeFeld"},
        {"RandomRangeO_",       &S::RandomRangeO,         Text,    43,  "999",   "999",       false,  "PrefRandomORangeFeld"},
        {"RandomPrefix_",       &S::RandomPrefix,         Text,    44,  "",      nullptr,     false,  "PrefPrefRandomFeld"},
        {"RandomSuffix_",       &S::RandomSuffix,         Text,    45,  "",      nullptr,     false,  "PrefSufRandomFeld"},
        {"ImportFileListSep_",  &S::ImportFileListSep,    Integer, 46,  "0",     "0",         false,  "NameListSepMenu"},
        {"ImportFileListPath_", &S::ImportFileListPath,   Path,    47,  NoList,  NoList,      false,  "NameListFilePathFeld"},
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
