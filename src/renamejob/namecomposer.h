#pragma once

#include "naming/derivedsettings.h"
#include "naming/renamemode.h"
#include "presets/renamesettings.h"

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

// Composes a row's new name from the settings as they stand at that moment.
class NameComposer {
public:
    NameComposer(RenameSettings& settings, NamingBlocks blocks, QString TempPrefixZu,
                 QString TempSuffixZu, const QStringList& ImportFileListArray);

    // Every rule but the random-number ones. Nothing for a mode text that
    // names no rule (naming::renameRule gives none), for a stamp setting that
    // composes no name, or for a building block that is missing. The roman
    // index mode puts a counter above 9999 back to 1 in the settings.
    std::optional<QString> compose(const std::optional<naming::RenameRule>& rule,
                                   const SourceName& source, int32_t RowIndex);
    // The random-number rules, with the number text of one try.
    QString composeRandom(naming::RenameRule rule, const SourceName& source,
                          const QString& numberText) const;

private:
    std::optional<QString> composeOther(naming::RenameRule rule, const SourceName& source,
                                        int32_t RowIndex);
    std::optional<QString> composeIndexed(naming::RenameRule rule, const SourceName& source) const;
    std::optional<QString> roman(int32_t n) const;

    RenameSettings& settings_;
    NamingBlocks blocks_;
    // Only the two stamp texts; the name list is read through
    // ImportFileListArray_, the window's own.
    DerivedSettings stamps_;
    const QStringList& ImportFileListArray_;
};
