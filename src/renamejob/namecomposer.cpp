#include "renamejob/namecomposer.h"

#include "framework/core/strings.h"
#include "naming/fileextension.h"
#include "naming/nameedits.h"
#include "naming/stampednames.h"

namespace {

constexpr int32_t LargestRoman = 9999;

} // namespace

SourceName SourceName::of(const QString& name) {
    SourceName s;
    s.name = name;
    s.SourceExtension = naming::FindXT(name);
    if (s.SourceExtension.isEmpty()) {
        s.base = name;
    } else {
        s.FileExtension = u'.' + s.SourceExtension;
        s.base = name.chopped(s.FileExtension.size());
    }
    return s;
}

NameComposer::NameComposer(RenameSettings& settings, NamingBlocks blocks, QString TempPrefixZu,
                           QString TempSuffixZu, const QStringList& ImportFileListArray)
    : settings_(settings),
      blocks_(std::move(blocks)), stamps_{std::move(TempPrefixZu), std::move(TempSuffixZu), {}},
      ImportFileListArray_(ImportFileListArray) {}

std::optional<QString> NameComposer::compose(const std::optional<naming::RenameRule>& rule,
                                             const SourceName& source, int32_t RowIndex) {
    // Random names come from the job's search for a free name, never from here.
    if (!rule || naming::usesRandomNumber(*rule))
        return std::nullopt;
    if (naming::usesPrefixSuffixStamps(*rule))
        return composeIndexed(*rule, source);
    return composeOther(*rule, source, RowIndex);
}

QString NameComposer::composeRandom(naming::RenameRule rule, const SourceName& source,
                                    const QString& numberText) const {
    const QString number = settings_.RandomPrefix + numberText + settings_.RandomSuffix;
    if (rule == naming::RenameRule::RandomPrefix)
        return number + source.base + source.FileExtension;
    return source.base + number + source.FileExtension;
}

std::optional<QString> NameComposer::composeOther(naming::RenameRule rule, const SourceName& source,
                                                  int32_t RowIndex) {
    const QString& base = source.base;
    const QString& E = source.FileExtension;
    const RenameSettings& s = settings_;
    switch (rule) {
    case naming::RenameRule::FindAndReplace:
        return fw::ReplaceAll(base, s.NameFind, s.NameReplace) + E;
    case naming::RenameRule::NewExtension:
        return s.FileExtensionNEW.isEmpty() ? base : base + u'.' + s.FileExtensionNEW;
    case naming::RenameRule::Lowercase:
        return fw::Lowercase(base) + E;
    case naming::RenameRule::Uppercase:
        return fw::Uppercase(base) + E;
    case naming::RenameRule::Titlecase:
        if (!blocks_.TitleCaseFunc)
            return std::nullopt;
        return blocks_.TitleCaseFunc(base) + E;
    case naming::RenameRule::TruncateLeft:
        return naming::truncatedLeft(base, s.TruncatePiece) + E;
    case naming::RenameRule::TruncateRight:
        return naming::truncatedRight(base, s.TruncatePiece) + E;
    case naming::RenameRule::RomanIndex: {
        if (settings_.RomNameNummer > LargestRoman)
            settings_.RomNameNummer = 1;
        const std::optional<QString> numeral = roman(s.RomNameNummer);
        if (!numeral)
            return std::nullopt;
        return s.RomNamePrefix + *numeral + s.RomNameSuffix + E;
    }
    case naming::RenameRule::RomanPrefixSuffix: {
        const std::optional<QString> before = roman(s.RomAddPrefix);
        const std::optional<QString> after = roman(s.RomAddSuffix);
        if (!before || !after)
            return std::nullopt;
        return *before + s.RomAddPrefixSep + base + s.RomAddSuffixSep + *after + E;
    }
    case naming::RenameRule::InsertAtPosition:
        return naming::insertedAfter(base, s.AddAtPos, s.AddAtPosText) + E;
    case naming::RenameRule::NameList:
        if (RowIndex < 0 || RowIndex >= ImportFileListArray_.size())
            return std::nullopt;
        return ImportFileListArray_.at(RowIndex) + E;
    // compose() hands these to the stamped and random names.
    case naming::RenameRule::IndexPrefixSuffix:
    case naming::RenameRule::AddPrefixAndSuffix:
    case naming::RenameRule::AddPrefix:
    case naming::RenameRule::AddSuffix:
    case naming::RenameRule::RandomPrefix:
    case naming::RenameRule::RandomSuffix:
        return std::nullopt;
    }
    return std::nullopt;
}

// Numerals exist for 1 to 9999; 0 and below give none, and a number above the
// range (only a preset file can hold one) gives none either rather than
// asking the numeral block for something it cannot write.
std::optional<QString> NameComposer::roman(int32_t n) const {
    if (n <= 0 || n > LargestRoman)
        return QString();
    if (!blocks_.GetRomanNumerals)
        return std::nullopt;
    return blocks_.GetRomanNumerals(n);
}

// The index, prefix and suffix modes, built as the pattern preview builds
// them. A negative date menu (only a preset file can hold one) matches no
// stamp case, so no name comes of it.
std::optional<QString> NameComposer::composeIndexed(naming::RenameRule rule,
                                                    const SourceName& source) const {
    const std::optional<naming::StampedParts> parts = naming::stampedParts(settings_, stamps_);
    if (!parts)
        return std::nullopt;
    const QString index = naming::indexText(settings_.NameNummer, settings_.NameNummerFormat);
    const std::optional<QString> name = naming::stampedName(rule, *parts, index, source.base);
    if (!name)
        return std::nullopt;
    return *name + source.FileExtension;
}
