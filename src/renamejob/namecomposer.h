#pragma once

#include "naming/derivedsettings.h"
#include "naming/moderules.h"
#include "naming/renamemode.h"
#include "presets/renamesettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Composes a row's new name from the settings as they stand at that moment,
// by the rule of the mode (naming/moderules.h).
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
    RenameSettings& settings_;
    NamingBlocks blocks_;
    // Only the two stamp texts; the name list is read through
    // ImportFileListArray_, the window's own.
    DerivedSettings stamps_;
    const QStringList& ImportFileListArray_;
};
