#include "naming/randomnumber.h"

#include "shell/renamesettings.h"

#include "framework/core/random.h"
#include "framework/core/strings.h"

namespace naming {

QString GetRandomNumber(const QString& lowerBoundText, const QString& upperBoundText) {
    // The width comes from the upper bound's text, not its value: "0999" pads to four.
    const QString mask(upperBoundText.size(), u'0');
    const int32_t low = fw::CInt32(fw::Val(lowerBoundText));
    const int32_t high = fw::CInt32(fw::Val(upperBoundText));
    const int64_t drawn = fw::Random::shared().InRange(low, high);
    return fw::Format(double(drawn), mask);
}

QString GetRandomNumber(const RenameSettings& settings) {
    return GetRandomNumber(settings.RandomRangeU, settings.RandomRangeO);
}

} // namespace naming
