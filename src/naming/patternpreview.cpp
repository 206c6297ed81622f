#include "naming/patternpreview.h"

#include "naming/renamemode.h"
#include "naming/romannumerals.h"
#include "naming/stampednames.h"

#include "framework/core/strings.h"

namespace naming {

namespace {

QString nameListText(qsizetype count) {
    if (count == 0)
        return QStringLiteral("Name List File can NOT be found.");
    if (count == 1)
        return QStringLiteral("1 name from list file has been loaded.");
    return fw::Str(int64_t(count)) + QStringLiteral(" names from list file has been loaded.");
}

// The modes that describe themselves without the prefix and suffix texts.
QString ownText(RenameRule rule, const RenameSettings& s, const DerivedSettings& d) {
    switch (rule) {
    case RenameRule::RandomPrefix:
        return s.RandomPrefix + RandomNumberPlaceholder + s.RandomSuffix +
               SourceFileNamePlaceholder;
    case RenameRule::RandomSuffix:
        return SourceFileNamePlaceholder + s.RandomPrefix + RandomNumberPlaceholder +
               s.RandomSuffix;
    case RenameRule::FindAndReplace:
        return QStringLiteral("Replace ") + s.NameFind + QStringLiteral(" with ") + s.NameReplace;
    case RenameRule::NewExtension:
        return SourceFileNamePlaceholder + u'.' + s.FileExtensionNEW;
    case RenameRule::Lowercase:
        return QStringLiteral("(source file name)  <- All letters in lowercase.");
    case RenameRule::Uppercase:
        return QStringLiteral("(SOURCE FILE NAME)  <- All letters in cap.");
    case RenameRule::Titlecase:
        return QStringLiteral("(Source File-Name) <- Each word begins with cap.");
    case RenameRule::TruncateLeft:
        return QStringLiteral("Truncates ") + fw::Str(int64_t(s.TruncatePiece)) +
               QStringLiteral(" letters of the File Name from left.");
    case RenameRule::TruncateRight:
        return QStringLiteral("Truncates ") + fw::Str(int64_t(s.TruncatePiece)) +
               QStringLiteral(" letters of the File Name from right.");
    case RenameRule::RomanIndex:
        return s.RomNamePrefix + GetRomanNumerals(s.RomNameNummer) + s.RomNameSuffix;
    case RenameRule::RomanPrefixSuffix:
        return GetRomanNumerals(s.RomAddPrefix) + s.RomAddPrefixSep + SourceFileNamePlaceholder +
               s.RomAddSuffixSep + GetRomanNumerals(s.RomAddSuffix);
    case RenameRule::InsertAtPosition:
        return QStringLiteral("Adds the preset String after letter position ") +
               fw::Str(int64_t(s.AddAtPos)) + QStringLiteral(" .");
    case RenameRule::NameList:
        return nameListText(d.ImportFileListArray.size());
    // Described by their prefix and suffix texts instead.
    case RenameRule::IndexPrefixSuffix:
    case RenameRule::AddPrefixAndSuffix:
    case RenameRule::AddPrefix:
    case RenameRule::AddSuffix:
        return {};
    }
    return {};
}

} // namespace

PatternPreview patternPreview(const RenameSettings& settings, const DerivedSettings& derived) {
    PatternPreview preview;
    const std::optional<RenameRule> rule = renameRule(settings.RenameMenuIndex);
    if (!previewCarriesLastIndex(rule)) {
        preview.text = ownText(*rule, settings, derived);
        return preview;
    }
    int32_t number = settings.NameNummer;
    if (settings.NameNrLastStatus) {
        number = settings.NameNrLast;
        preview.newNameNummer = number;
    }
    const std::optional<StampedParts> parts = stampedParts(settings, derived);
    if (rule && parts)
        preview.text = stampedName(*rule, *parts, indexText(number, settings.NameNummerFormat),
                                   SourceFileNamePlaceholder);
    return preview;
}

std::optional<QString> CreatName(RenameSettings& settings, const DerivedSettings& derived) {
    PatternPreview preview = patternPreview(settings, derived);
    if (preview.newNameNummer)
        settings.NameNummer = *preview.newNameNummer;
    return std::move(preview.text);
}

} // namespace naming
