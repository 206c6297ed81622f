#pragma once

#include <QString>
#include <cstdint>

namespace naming {

// Roman numerals for 1 to 9999; the thousands from 4000 on use the overlined
// V and X (a letter followed by U+0305). Numbers of 0 or less have no numeral,
// and neither have numbers above 9999: both give the empty text.
inline constexpr int32_t RomanNumeralMax = 9999;
QString GetRomanNumerals(int32_t n);

} // namespace naming
