#pragma once

#include <QString>
#include <cstdint>

// The naming rules and options of one preset, under the main window's own
// names for them. Every Int32 starts at 0, every Boolean at false and every
// text empty; a preset load fills them all. Each has its row in
// PresetKeyTable (presets/presetformat.h), which says how its file holds it.
struct RenameSettings {
    int32_t PrefTabIndex = 0;
    int32_t PrefixDSepIDX = 0;
    QString PrefixDSep;
    int32_t PrefixPSepIDX = 0;
    QString PrefixPSep;
    int32_t SuffixDSepIDX = 0;
    QString SuffixDSep;
    int32_t SuffixSSepIDX = 0;
    QString SuffixSSep;
    bool PrefixAddA = false;
    bool SuffixAddA = false;
    QString RenameMenuIndex;
    int32_t NameNummer = 0;
    QString NameNummerFormat;
    int32_t NameIncrement = 0;
    QString NamePrefix;
    QString NameSuffix;
    QString NameFind;
    QString NameReplace;
    QString DefaultTargetFolder;
    bool UseCopyFile = false;
    bool UseMoveFile = false;
    bool AddFilesStatus = false;
    bool OFDateStatus = false;
    bool QuitAfterJob = false;
    int32_t MenuPrefix = 0;
    int32_t MenuSuffix = 0;
    QString FileExtensionNEW;
    bool NameNrLastStatus = false;
    int32_t NameNrLast = 0;
    int32_t TruncatePiece = 0;
    int32_t RomNameNummer = 0;
    int32_t RomNameIncrement = 0;
    QString RomNamePrefix;
    QString RomNameSuffix;
    int32_t RomAddPrefix = 0;
    QString RomAddPrefixSep;
    int32_t RomAddSuffix = 0;
    QString RomAddSuffixSep;
    bool SubFolderStatus = false;
    int32_t AddAtPos = 0;
    QString AddAtPosText;
    QString RandomRangeU;
    QString RandomRangeO;
    QString RandomPrefix;
    QString RandomSuffix;
    int32_t ImportFileListSep = 0;
    QString ImportFileListPath;

    bool operator==(const RenameSettings&) const = default;
};
