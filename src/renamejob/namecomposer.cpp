#include "renamejob/namecomposer.h"

NameComposer::NameComposer(RenameSettings& settings, NamingBlocks blocks, QString TempPrefixZu,
                           QString TempSuffixZu, const QStringList& ImportFileListArray)
    : settings_(settings),
      blocks_(std::move(blocks)), stamps_{std::move(TempPrefixZu), std::move(TempSuffixZu), {}},
      ImportFileListArray_(ImportFileListArray) {}

std::optional<QString> NameComposer::compose(const std::optional<naming::RenameRule>& rule,
                                             const SourceName& source, int32_t RowIndex) {
    if (!rule)
        return std::nullopt;
    const naming::ModeRule& mode = naming::ruleOf(*rule);
    // Random names come from the job's search for a free name, never from here.
    if (mode.drawsNumber)
        return std::nullopt;
    return mode.name({settings_, blocks_, stamps_, ImportFileListArray_, source, RowIndex, {}});
}

QString NameComposer::composeRandom(naming::RenameRule rule, const SourceName& source,
                                    const QString& numberText) const {
    // A random name belongs to no row of the name list.
    constexpr int32_t noRow = -1;
    return naming::ruleOf(rule)
        .name({settings_, blocks_, stamps_, ImportFileListArray_, source, noRow, numberText})
        .value_or(QString());
}
