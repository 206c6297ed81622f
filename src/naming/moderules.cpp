#include "naming/moderules.h"

#include "naming/fileextension.h"
#include "naming/nameedits.h"
#include "naming/patternpreview.h"
#include "naming/randomnumber.h"
#include "naming/romannumerals.h"

#include "framework/core/strings.h"

// Each rename mode's rule: the job's name of a file, the preview line and the
// live example, side by side, so a mode is written in one place. The rules
// of the prefix and suffix modes and of the random modes differ only in
// their form and share the rest.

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

namespace naming {

namespace {

using liveexample::ExampleFields;
using liveexample::RandomFields;
using liveexample::SampleName;
using ExampleFn = QString (*)(const ExampleFields&);

const QString EOL(liveexample::EndOfLine);

// ----------------------------------------------------------------------------
// What the live examples share

// Three numbers from a start and a step, each one computed from the start
// (the third is start + 2 x step, not the second plus the step), in double
// precision as the fields are read.
double nth(const QString& start, const QString& step, int k) {
    return fw::Val(start) + fw::Val(step) * k;
}

// A numeral for a value computed in double precision: saturated to 32 bits,
// so a huge stored value is never a wrapped one, and no numeral beyond the
// numeral range.
QString numeral(double value) {
    return GetRomanNumerals(fw::CInt32(value));
}

QString numeral(const QString& field) {
    return numeral(fw::Val(field));
}

int64_t count(const QString& field) {
    return fw::CInt32(fw::Val(field));
}

// A sample, an empty line and what the rule makes of it.
QString beforeAndAfter(const QString& sample, const QString& result) {
    return sample + EOL + EOL + result;
}

// ----------------------------------------------------------------------------
// The prefix and suffix modes: the prefix and suffix parts with their stamps
// around the index text or the base name.

QString indexed(const StampedParts& parts, const QString& indexText, const QString&) {
    return parts.prefix + indexText + parts.suffix;
}

QString aroundName(const StampedParts& parts, const QString&, const QString& baseName) {
    return parts.prefix + baseName + parts.suffix;
}

QString beforeName(const StampedParts& parts, const QString&, const QString& baseName) {
    return parts.prefix + baseName;
}

QString afterName(const StampedParts& parts, const QString&, const QString& baseName) {
    return baseName + parts.suffix;
}

// Built as the pattern preview builds them. A negative date menu (only a
// preset file can hold one) matches no stamp case, so no name comes of it.
template <StampedForm form> std::optional<QString> stampedName(const NameInputs& in) {
    const std::optional<StampedParts> parts = stampedParts(in.settings, in.stamps);
    if (!parts)
        return std::nullopt;
    const QString index = indexText(in.settings.NameNummer, in.settings.NameNummerFormat);
    return form(*parts, index, in.source.base) + in.source.FileExtension;
}

template <StampedForm form>
std::optional<QString> stampedPattern(const RenameSettings& s, const DerivedSettings& d,
                                      int32_t index) {
    const std::optional<StampedParts> parts = stampedParts(s, d);
    if (!parts)
        return std::nullopt;
    return form(*parts, indexText(index, s.NameNummerFormat), SourceFileNamePlaceholder);
}

StampedParts typedParts(const ExampleFields& f) {
    return {withStamp(f.prefixText, f.prefixStamp, f.prefixStampAfter),
            withStamp(f.suffixText, f.suffixStamp, f.suffixStampAfter)};
}

template <StampedForm form> QString stampedExample(const ExampleFields& f) {
    return EOL + form(typedParts(f), QString(), SourceFileNamePlaceholder);
}

// The index mode shows the first three names.
QString indexExample(const ExampleFields& f) {
    const StampedParts parts = typedParts(f);
    QStringList lines;
    for (int k = 0; k < 3; ++k)
        lines << indexed(parts, indexText(nth(f.firstNumber, f.increment, k), f.numberFormat),
                         QString());
    return lines.join(EOL);
}

template <StampedForm form, ExampleFn example = stampedExample<form>>
constexpr ModeRule Stamped(RenameRule id) {
    return {id, stampedName<form>, stampedPattern<form>, example, form};
}

// ----------------------------------------------------------------------------
// The random modes: a number text with the random prefix and suffix texts,
// before or after the base name.

using RandomForm = QString (*)(const QString& number, const QString& baseName);

QString numberBefore(const QString& number, const QString& baseName) {
    return number + baseName;
}

QString numberAfter(const QString& number, const QString& baseName) {
    return baseName + number;
}

template <RandomForm form> std::optional<QString> randomName(const NameInputs& in) {
    const RenameSettings& s = in.settings;
    return form(s.RandomPrefix + in.numberText + s.RandomSuffix, in.source.base) +
           in.source.FileExtension;
}

template <RandomForm form>
std::optional<QString> randomPattern(const RenameSettings& s, const DerivedSettings&, int32_t) {
    return form(s.RandomPrefix + RandomNumberPlaceholder + s.RandomSuffix,
                SourceFileNamePlaceholder);
}

// The example is drawn once: unlike the job, it never looks for a name that
// is still free. Each mode reads its own panel's fields.
template <RandomForm form, RandomFields ExampleFields::*panel>
QString randomExample(const ExampleFields& f) {
    const RandomFields& r = f.*panel;
    return EOL +
           form(r.left + GetRandomNumber(r.lower, r.upper) + r.right, SourceFileNamePlaceholder);
}

template <RandomForm form, RandomFields ExampleFields::*panel>
constexpr ModeRule Random(RenameRule id) {
    return {id, randomName<form>, randomPattern<form>, randomExample<form, panel>, nullptr, true};
}

// ----------------------------------------------------------------------------
// Find and replace

std::optional<QString> replacedName(const NameInputs& in) {
    const RenameSettings& s = in.settings;
    return fw::ReplaceAll(in.source.base, s.NameFind, s.NameReplace) + in.source.FileExtension;
}

std::optional<QString> replacedPattern(const RenameSettings& s, const DerivedSettings&, int32_t) {
    return QStringLiteral("Replace ") + s.NameFind + QStringLiteral(" with ") + s.NameReplace;
}

QString replacedExample(const ExampleFields& f) {
    return QStringLiteral("Replace:  ") + f.find + EOL + QStringLiteral("with:  ") + f.replace +
           EOL + QStringLiteral(" in ") + SourceFileNamePlaceholder;
}

// ----------------------------------------------------------------------------
// A new extension

std::optional<QString> newExtensionName(const NameInputs& in) {
    const QString& extension = in.settings.FileExtensionNEW;
    return extension.isEmpty() ? in.source.base : in.source.base + u'.' + extension;
}

std::optional<QString> newExtensionPattern(const RenameSettings& s, const DerivedSettings&,
                                           int32_t) {
    return SourceFileNamePlaceholder + u'.' + s.FileExtensionNEW;
}

// The dot shows even without an extension, unlike in the job's names.
QString newExtensionExample(const ExampleFields& f) {
    return EOL + SourceFileNamePlaceholder + u'.' + f.extension;
}

// ----------------------------------------------------------------------------
// The case modes. Their examples show fixed texts: the sample is not
// converted.

std::optional<QString> lowercaseName(const NameInputs& in) {
    return fw::Lowercase(in.source.base) + in.source.FileExtension;
}

std::optional<QString> lowercasePattern(const RenameSettings&, const DerivedSettings&, int32_t) {
    return QStringLiteral("(source file name)  <- All letters in lowercase.");
}

QString lowercaseExample(const ExampleFields&) {
    return beforeAndAfter(QStringLiteral("sOuRce fiLE nAMme"), QStringLiteral("source file name"));
}

std::optional<QString> uppercaseName(const NameInputs& in) {
    return fw::Uppercase(in.source.base) + in.source.FileExtension;
}

std::optional<QString> uppercasePattern(const RenameSettings&, const DerivedSettings&, int32_t) {
    return QStringLiteral("(SOURCE FILE NAME)  <- All letters in cap.");
}

QString uppercaseExample(const ExampleFields&) {
    return beforeAndAfter(QStringLiteral("sOuRce fiLE nAMme"), QStringLiteral("SOURCE FILE NAME"));
}

std::optional<QString> titlecaseName(const NameInputs& in) {
    if (!in.blocks.TitleCaseFunc)
        return std::nullopt;
    return in.blocks.TitleCaseFunc(in.source.base) + in.source.FileExtension;
}

std::optional<QString> titlecasePattern(const RenameSettings&, const DerivedSettings&, int32_t) {
    return QStringLiteral("(Source File-Name) <- Each word begins with cap.");
}

QString titlecaseExample(const ExampleFields&) {
    return beforeAndAfter(QStringLiteral("sOuRce fiLE-nAMme"), QStringLiteral("Source File-Name"));
}

// ----------------------------------------------------------------------------
// Truncation

std::optional<QString> truncateLeftName(const NameInputs& in) {
    return truncatedLeft(in.source.base, in.settings.TruncatePiece) + in.source.FileExtension;
}

std::optional<QString> truncateLeftPattern(const RenameSettings& s, const DerivedSettings&,
                                           int32_t) {
    return QStringLiteral("Truncates ") + fw::Str(int64_t(s.TruncatePiece)) +
           QStringLiteral(" letters of the File Name from left.");
}

QString truncateLeftExample(const ExampleFields& f) {
    return beforeAndAfter(SampleName, QStringLiteral("\u2014\u2014>") +
                                          truncatedLeft(SampleName, count(f.truncate)));
}

std::optional<QString> truncateRightName(const NameInputs& in) {
    return truncatedRight(in.source.base, in.settings.TruncatePiece) + in.source.FileExtension;
}

std::optional<QString> truncateRightPattern(const RenameSettings& s, const DerivedSettings&,
                                            int32_t) {
    return QStringLiteral("Truncates ") + fw::Str(int64_t(s.TruncatePiece)) +
           QStringLiteral(" letters of the File Name from right.");
}

QString truncateRightExample(const ExampleFields& f) {
    return beforeAndAfter(SampleName, truncatedRight(SampleName, count(f.truncate)) +
                                          QStringLiteral("<\u2014\u2014"));
}

// ----------------------------------------------------------------------------
// Roman numerals

// Numerals exist for 1 to 9999; 0 and below give none, and a number above the
// range (only a preset file can hold one) gives none either rather than
// asking the numeral block for something it cannot write.
std::optional<QString> roman(const NamingBlocks& blocks, int32_t n) {
    if (n <= 0 || n > RomanNumeralMax)
        return QString();
    if (!blocks.GetRomanNumerals)
        return std::nullopt;
    return blocks.GetRomanNumerals(n);
}

std::optional<QString> romanIndexName(const NameInputs& in) {
    RenameSettings& s = in.settings;
    if (s.RomNameNummer > RomanNumeralMax)
        s.RomNameNummer = 1;
    const std::optional<QString> numeral = roman(in.blocks, s.RomNameNummer);
    if (!numeral)
        return std::nullopt;
    return s.RomNamePrefix + *numeral + s.RomNameSuffix + in.source.FileExtension;
}

std::optional<QString> romanIndexPattern(const RenameSettings& s, const DerivedSettings&, int32_t) {
    return s.RomNamePrefix + GetRomanNumerals(s.RomNameNummer) + s.RomNameSuffix;
}

QString romanIndexExample(const ExampleFields& f) {
    QStringList lines;
    for (int k = 0; k < 3; ++k)
        lines << f.romanPrefix + numeral(nth(f.romanFirst, f.romanIncrement, k)) + f.romanSuffix;
    return lines.join(EOL);
}

std::optional<QString> romanAffixesName(const NameInputs& in) {
    const RenameSettings& s = in.settings;
    const std::optional<QString> before = roman(in.blocks, s.RomAddPrefix);
    const std::optional<QString> after = roman(in.blocks, s.RomAddSuffix);
    if (!before || !after)
        return std::nullopt;
    return *before + s.RomAddPrefixSep + in.source.base + s.RomAddSuffixSep + *after +
           in.source.FileExtension;
}

std::optional<QString> romanAffixesPattern(const RenameSettings& s, const DerivedSettings&,
                                           int32_t) {
    return GetRomanNumerals(s.RomAddPrefix) + s.RomAddPrefixSep + SourceFileNamePlaceholder +
           s.RomAddSuffixSep + GetRomanNumerals(s.RomAddSuffix);
}

QString romanAffixesExample(const ExampleFields& f) {
    return EOL + numeral(f.romanBefore) + f.romanBeforeSeparator + SourceFileNamePlaceholder +
           f.romanAfterSeparator + numeral(f.romanAfter);
}

// ----------------------------------------------------------------------------
// A text after a letter position

std::optional<QString> insertName(const NameInputs& in) {
    const RenameSettings& s = in.settings;
    return insertedAfter(in.source.base, s.AddAtPos, s.AddAtPosText) + in.source.FileExtension;
}

std::optional<QString> insertPattern(const RenameSettings& s, const DerivedSettings&, int32_t) {
    return QStringLiteral("Adds the preset String after letter position ") +
           fw::Str(int64_t(s.AddAtPos)) + QStringLiteral(" .");
}

QString insertExample(const ExampleFields& f) {
    return beforeAndAfter(SampleName,
                          insertedAfter(SampleName, count(f.insertPosition), f.insertText));
}

// ----------------------------------------------------------------------------
// Names from a name list

std::optional<QString> nameListName(const NameInputs& in) {
    if (in.row < 0 || in.row >= in.nameList.size())
        return std::nullopt;
    return in.nameList.at(in.row) + in.source.FileExtension;
}

std::optional<QString> nameListPattern(const RenameSettings&, const DerivedSettings& d, int32_t) {
    const qsizetype names = d.ImportFileListArray.size();
    if (names == 0)
        return QStringLiteral("Name List File can NOT be found.");
    if (names == 1)
        return QStringLiteral("1 name from list file has been loaded.");
    return fw::Str(int64_t(names)) + QStringLiteral(" names from list file has been loaded.");
}

QString nameListExample(const ExampleFields&) {
    return EOL + QStringLiteral("Check the file name list.");
}

} // namespace

// ----------------------------------------------------------------------------
// The rules, one per mode

using R = RenameRule;

// clang-format off
constexpr ModeRule rules::IndexPrefixSuffix  = Stamped<indexed, indexExample>(R::IndexPrefixSuffix);
constexpr ModeRule rules::AddPrefixAndSuffix = Stamped<aroundName>(R::AddPrefixAndSuffix);
constexpr ModeRule rules::AddPrefix          = Stamped<beforeName>(R::AddPrefix);
constexpr ModeRule rules::AddSuffix          = Stamped<afterName>(R::AddSuffix);
constexpr ModeRule rules::RandomPrefix       = Random<numberBefore, &ExampleFields::randomPrefix>(R::RandomPrefix);
constexpr ModeRule rules::RandomSuffix       = Random<numberAfter, &ExampleFields::randomSuffix>(R::RandomSuffix);
constexpr ModeRule rules::FindAndReplace     = {R::FindAndReplace, replacedName, replacedPattern, replacedExample};
constexpr ModeRule rules::NewExtension       = {R::NewExtension, newExtensionName, newExtensionPattern, newExtensionExample};
constexpr ModeRule rules::Lowercase          = {R::Lowercase, lowercaseName, lowercasePattern, lowercaseExample};
constexpr ModeRule rules::Uppercase          = {R::Uppercase, uppercaseName, uppercasePattern, uppercaseExample};
constexpr ModeRule rules::Titlecase          = {R::Titlecase, titlecaseName, titlecasePattern, titlecaseExample};
constexpr ModeRule rules::TruncateLeft       = {R::TruncateLeft, truncateLeftName, truncateLeftPattern, truncateLeftExample};
constexpr ModeRule rules::TruncateRight      = {R::TruncateRight, truncateRightName, truncateRightPattern, truncateRightExample};
constexpr ModeRule rules::RomanIndex         = {R::RomanIndex, romanIndexName, romanIndexPattern, romanIndexExample};
constexpr ModeRule rules::RomanPrefixSuffix  = {R::RomanPrefixSuffix, romanAffixesName, romanAffixesPattern, romanAffixesExample};
constexpr ModeRule rules::InsertAtPosition   = {R::InsertAtPosition, insertName, insertPattern, insertExample};
constexpr ModeRule rules::NameList           = {R::NameList, nameListName, nameListPattern, nameListExample};
// clang-format on

namespace {

// A mode row points at the rule of its own RenameRule. A row that points at
// none fails the build too: reading through a null pointer is no constant.
// (Comparing an object's or a function's address with null is no constant
// under the sanitizers, so that every rule gives its three functions is held
// by the rules' test instead.)
constexpr bool everyRowHasItsRule() {
    return !anyModeRow([](const RenameModeRow& row) {
        if (!row.rule)
            return row.does != nullptr;
        return row.does->id != *row.rule;
    });
}
static_assert(everyRowHasItsRule(), "every mode row points at a whole rule of its own");

} // namespace

} // namespace naming
