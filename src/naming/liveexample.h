#pragma once

#include <QString>
#include <cstdint>

// What the settings window's live example reads: the mode panels' fields
// exactly as they are typed, before anything is stored. Each mode's rule
// (naming/moderules.h) makes its example of them with the same naming
// functions as the rename job, showing placeholders and fixed samples
// instead of real names.
namespace liveexample {

// The sample name of the truncation and insertion examples.
inline const QString SampleName = QStringLiteral("My Source File Name");
// The end of a line in the example label.
inline constexpr char16_t EndOfLine = u'\n';

// The four fields of a random number panel.
struct RandomFields {
    QString left;
    QString right;
    QString lower;
    QString upper;
};

// Every control the example reads, as the window shows it.
struct ExampleFields {
    int32_t mode = -1; // the rename menu's row
    // Index, prefix and suffix modes. The stamps are the stamp labels'
    // texts, separators included.
    QString prefixText;
    QString prefixStamp;
    bool prefixStampAfter = false;
    QString suffixText;
    QString suffixStamp;
    bool suffixStampAfter = false;
    QString firstNumber;
    QString increment;
    QString numberFormat;
    // Random number as prefix (mode 5) and as suffix (mode 6).
    RandomFields randomPrefix;
    RandomFields randomSuffix;
    // Find and replace, extension, truncation.
    QString find;
    QString replace;
    QString extension;
    QString truncate;
    // Roman numeral index.
    QString romanFirst;
    QString romanIncrement;
    QString romanPrefix;
    QString romanSuffix;
    // Roman numerals around the name.
    QString romanBefore;
    QString romanBeforeSeparator;
    QString romanAfterSeparator;
    QString romanAfter;
    // A text after a letter position.
    QString insertPosition;
    QString insertText;
};

} // namespace liveexample
