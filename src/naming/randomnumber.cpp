/*
 * Turns two bound texts into a zero-padded random number and into a limit on tries, both through
 * randomBounds so that they work from the same saturated values.
 */
#include "naming/randomnumber.h"

#include "presets/renamesettings.h"

#include "framework/core/random.h"
#include "framework/core/strings.h"

namespace naming {

RandomBounds randomBounds(const QString& lowerBoundText, const QString& upperBoundText) {
    return {fw::CInt32(fw::Val(lowerBoundText)), fw::CInt32(fw::Val(upperBoundText))};
}

int64_t randomTryBudget(const RenameSettings& settings) {
    const RandomBounds bounds = randomBounds(settings.RandomRangeU, settings.RandomRangeO);
    // Widened before subtracting, as the span of two 32-bit bounds can overflow 32 bits; bounds 1
    // and 100 give 297, equal bounds give 0.
    return 3 * (int64_t(bounds.upper) - int64_t(bounds.lower));
}

QString GetRandomNumber(const QString& lowerBoundText, const QString& upperBoundText) {
    // The width comes from the upper bound's text, not its value: "0999" pads to four.
    const QString mask(upperBoundText.size(), u'0');
    const RandomBounds bounds = randomBounds(lowerBoundText, upperBoundText);
    const int64_t drawn = fw::Random::shared().InRange(bounds.lower, bounds.upper);
    return fw::Format(double(drawn), mask);
}

QString GetRandomNumber(const RenameSettings& settings) {
    return GetRandomNumber(settings.RandomRangeU, settings.RandomRangeO);
}

} // namespace naming
