#pragma once

#include <QString>

#include <cstdint>

struct RenameSettings;

namespace naming {

// The bounds a draw uses: the numeric values of the two texts, each
// saturated to 32 bits, in the order given.
struct RandomBounds {
    int32_t lower = 0;
    int32_t upper = 0;
};
RandomBounds randomBounds(const QString& lowerBoundText, const QString& upperBoundText);

// How many taken names a row of the random modes may meet before it is given
// up: three times the span of the bounds a draw uses, negative when the
// upper bound is the smaller one. Bounds typed beyond 32 bits count as the
// saturated values they are drawn from, so a range that collapses to one
// number gives up after that number, not after billions of tries.
int64_t randomTryBudget(const RenameSettings& settings);

// A whole number from the lower to the upper bound, both included, padded
// with zeros to as many digits as the upper bound's text has characters.
// Bounds read as numbers (saturating to 32 bits); bounds given the wrong way
// round are swapped. An empty upper bound pads nothing.
QString GetRandomNumber(const QString& lowerBoundText, const QString& upperBoundText);
// The same with the bounds of the settings (RandomRangeU, RandomRangeO).
QString GetRandomNumber(const RenameSettings& settings);

} // namespace naming
