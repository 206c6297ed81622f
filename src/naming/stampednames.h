#pragma once

#include "naming/derivedsettings.h"
#include "presets/renamesettings.h"

#include <QString>
#include <optional>

namespace naming {

// The texts around a name in the prefix and suffix modes: the prefix and
// suffix texts, each joined with its date and time stamp when its date menu
// is above 0 (the stamp after the text when PrefixAddA / SuffixAddA is on,
// else before it).
struct StampedParts {
    QString prefix;
    QString suffix;
};

// A prefix or suffix text joined with its stamp: the stamp after the text
// when stampAfterText is on, else before it, with nothing between them (any
// separator is part of the stamp).
QString withStamp(const QString& text, const QString& stamp, bool stampAfterText);

// nullopt when a date menu holds a negative row, which no stamp case covers.
std::optional<StampedParts> stampedParts(const RenameSettings& settings,
                                         const DerivedSettings& derived);

// The index number as the mask writes it ("00": 7 -> "07"). A mask that is
// empty or not only "0" characters writes plain decimal. Whole numbers of
// any size keep their digits up to about 9e18, where they saturate.
QString indexText(double number, const QString& mask);

} // namespace naming
