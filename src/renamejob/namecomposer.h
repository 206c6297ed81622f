#pragma once

#include "shell/renamesettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The naming building blocks that the job borrows from the naming subsystem,
// plugged in by the main window. A block that is not plugged in fails the
// rows that need it instead of inventing a name.
struct NamingBlocks {
    std::function<QString(const QString&)> TitleCaseFunc;
    std::function<QString(int32_t)> GetRomanNumerals;
    std::function<QString()> GetRandomNumber;
};

// A row's source name cut into the terms new names are built from: the text
// after the last "." (empty when there is none or the name ends with one),
// the extension E with its dot, and the base in front of it.
struct SourceName {
    QString name;
    QString SourceExtension;
    QString FileExtension;
    QString base;

    static SourceName of(const QString& name);
};

// The rename modes by their row in the settings window's rename menu.
namespace RenameMode {
inline constexpr int Index = 0;
inline constexpr int PrefixAndSuffix = 2;
inline constexpr int Prefix = 3;
inline constexpr int Suffix = 4;
inline constexpr int RandomPrefix = 5;
inline constexpr int RandomSuffix = 6;
inline constexpr int FindReplace = 8;
inline constexpr int NewExtension = 10;
inline constexpr int Lowercase = 12;
inline constexpr int Uppercase = 13;
inline constexpr int TitleCase = 14;
inline constexpr int TruncateLeft = 16;
inline constexpr int TruncateRight = 17;
inline constexpr int RomanIndex = 19;
inline constexpr int RomanAround = 20;
inline constexpr int InsertAtPosition = 22;
inline constexpr int NameList = 24;
inline constexpr int None = -1;

// The mode that a RenameMenuIndex text selects, by its numeric value ("05"
// and "5.0" are mode 5); None for a value that is no whole number from 0 to
// 24. Separator rows come back as their number and compose no name.
int of(const QString& RenameMenuIndex);
bool isRandom(int mode);
} // namespace RenameMode

// Composes a row's new name from the settings as they stand at that moment.
class NameComposer {
public:
    NameComposer(RenameSettings& settings, NamingBlocks blocks, QString TempPrefixZu,
                 QString TempSuffixZu, const QStringList& ImportFileListArray);

    // Every mode but the random-number ones. Nothing for a mode or a stamp
    // setting that composes no name, or for a building block that is missing.
    // The roman index mode puts a counter above 9999 back to 1 in the settings.
    std::optional<QString> compose(int mode, const SourceName& source, int32_t RowIndex);
    // The random-number modes, with the number text of one try.
    QString composeRandom(int mode, const SourceName& source, const QString& numberText) const;

private:
    std::optional<QString> composeOther(int mode, const SourceName& source, int32_t RowIndex);
    std::optional<QString> composeIndexed(int mode, const SourceName& source) const;
    std::optional<QString> prefixText() const;
    std::optional<QString> suffixText() const;
    std::optional<QString> roman(int32_t n) const;

    RenameSettings& settings_;
    NamingBlocks blocks_;
    QString TempPrefixZu_;
    QString TempSuffixZu_;
    const QStringList& ImportFileListArray_;
};
