#include "settings/examplemonitor.h"

#include "naming/nameedits.h"
#include "naming/patternpreview.h"
#include "naming/randomnumber.h"
#include "naming/renamemode.h"
#include "naming/romannumerals.h"
#include "naming/stampednames.h"

#include "framework/core/strings.h"

namespace liveexample {

namespace {

using naming::RenameRule;
using naming::SourceFileNamePlaceholder;

const QString EOL(EndOfLine);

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
    return naming::GetRomanNumerals(fw::CInt32(value));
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

QString indexLines(const ExampleFields& f, const naming::StampedParts& parts) {
    QStringList lines;
    for (int k = 0; k < 3; ++k) {
        const QString number =
            naming::indexText(nth(f.firstNumber, f.increment, k), f.numberFormat);
        lines << *naming::stampedName(RenameRule::IndexPrefixSuffix, parts, number, QString());
    }
    return lines.join(EOL);
}

QString romanIndexLines(const ExampleFields& f) {
    QStringList lines;
    for (int k = 0; k < 3; ++k)
        lines << f.romanPrefix + numeral(nth(f.romanFirst, f.romanIncrement, k)) + f.romanSuffix;
    return lines.join(EOL);
}

QString stampedExample(RenameRule rule, const ExampleFields& f) {
    const naming::StampedParts parts{
        naming::withStamp(f.prefixText, f.prefixStamp, f.prefixStampAfter),
        naming::withStamp(f.suffixText, f.suffixStamp, f.suffixStampAfter),
    };
    if (rule == RenameRule::IndexPrefixSuffix)
        return indexLines(f, parts);
    return EOL + *naming::stampedName(rule, parts, QString(), SourceFileNamePlaceholder);
}

// The example is drawn once: unlike the job, it never looks for a name that
// is still free.
QString randomNumber(const RandomFields& r) {
    return naming::GetRandomNumber(r.lower, r.upper);
}

} // namespace

std::optional<QString> ExampleText(const ExampleFields& f) {
    const std::optional<RenameRule> rule = naming::renameRule(fw::Str(int64_t(f.mode)));
    if (!rule)
        return std::nullopt;
    switch (*rule) {
    case RenameRule::IndexPrefixSuffix:
    case RenameRule::AddPrefixAndSuffix:
    case RenameRule::AddPrefix:
    case RenameRule::AddSuffix:
        return stampedExample(*rule, f);
    case RenameRule::RandomPrefix: {
        const RandomFields& r = f.randomPrefix;
        return EOL + r.left + randomNumber(r) + r.right + SourceFileNamePlaceholder;
    }
    case RenameRule::RandomSuffix: {
        const RandomFields& r = f.randomSuffix;
        return EOL + SourceFileNamePlaceholder + r.left + randomNumber(r) + r.right;
    }
    case RenameRule::FindAndReplace:
        return QStringLiteral("Replace:  ") + f.find + EOL + QStringLiteral("with:  ") + f.replace +
               EOL + QStringLiteral(" in ") + SourceFileNamePlaceholder;
    case RenameRule::NewExtension:
        // The dot shows even without an extension, unlike in the job's names.
        return EOL + SourceFileNamePlaceholder + u'.' + f.extension;
    // The case modes show fixed texts: the sample is not converted.
    case RenameRule::Lowercase:
        return beforeAndAfter(QStringLiteral("sOuRce fiLE nAMme"),
                              QStringLiteral("source file name"));
    case RenameRule::Uppercase:
        return beforeAndAfter(QStringLiteral("sOuRce fiLE nAMme"),
                              QStringLiteral("SOURCE FILE NAME"));
    case RenameRule::Titlecase:
        return beforeAndAfter(QStringLiteral("sOuRce fiLE-nAMme"),
                              QStringLiteral("Source File-Name"));
    case RenameRule::TruncateLeft:
        return beforeAndAfter(SampleName, QStringLiteral("\u2014\u2014>") +
                                              naming::truncatedLeft(SampleName, count(f.truncate)));
    case RenameRule::TruncateRight:
        return beforeAndAfter(SampleName, naming::truncatedRight(SampleName, count(f.truncate)) +
                                              QStringLiteral("<\u2014\u2014"));
    case RenameRule::RomanIndex:
        return romanIndexLines(f);
    case RenameRule::RomanPrefixSuffix:
        return EOL + numeral(f.romanBefore) + f.romanBeforeSeparator + SourceFileNamePlaceholder +
               f.romanAfterSeparator + numeral(f.romanAfter);
    case RenameRule::InsertAtPosition:
        return beforeAndAfter(
            SampleName, naming::insertedAfter(SampleName, count(f.insertPosition), f.insertText));
    case RenameRule::NameList:
        return EOL + QStringLiteral("Check the file name list.");
    }
    return std::nullopt;
}

} // namespace liveexample
