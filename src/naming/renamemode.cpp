/*
 * Resolves a stored mode text to its rule through the menu tables, then answers questions about
 * that rule from its ModeRule entry, so that a mode's traits are kept in one place.
 */
#include "naming/renamemode.h"

#include "naming/moderules.h"

#include "framework/core/strings.h"

namespace naming {

QStringList renameMenuCaptions() {
    QStringList captions;
    for (const RenameModeRow& row : RenameMenuRows)
        captions.append(QString::fromLatin1(row.caption));
    return captions;
}

double renameModeValue(const QString& modeText) {
    return fw::Val(modeText);
}

std::optional<RenameRule> renameRule(const QString& modeText) {
    const double value = renameModeValue(modeText);
    // Both tables are searched, so "24" finds the added NameList row.
    for (std::span<const RenameModeRow> rows : RenameModeTables)
        for (const RenameModeRow& row : rows)
            if (row.rule && value == row.number)
                return row.rule;
    return std::nullopt;
}

bool isIndexModeText(const QString& modeText) {
    return modeText == QLatin1String("0");
}

bool usesPrefixSuffixStamps(RenameRule rule) {
    return ruleOf(rule).stamped != nullptr;
}

bool usesRandomNumber(RenameRule rule) {
    return ruleOf(rule).drawsNumber;
}

bool previewCarriesLastIndex(const std::optional<RenameRule>& rule) {
    // The empty case is tested first because only a present rule may be dereferenced.
    return !rule || usesPrefixSuffixStamps(*rule);
}

} // namespace naming
