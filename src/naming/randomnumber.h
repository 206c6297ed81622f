#pragma once

#include <QString>

struct RenameSettings;

namespace naming {

// A whole number from the lower to the upper bound, both included, padded
// with zeros to as many digits as the upper bound's text has characters.
// Bounds read as numbers (saturating to 32 bits); bounds given the wrong way
// round are swapped. An empty upper bound pads nothing.
QString GetRandomNumber(const QString& lowerBoundText, const QString& upperBoundText);
// The same with the bounds of the settings (RandomRangeU, RandomRangeO).
QString GetRandomNumber(const RenameSettings& settings);

} // namespace naming
