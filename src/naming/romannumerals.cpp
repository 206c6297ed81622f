/*
 * Builds a numeral by splitting the number into decimal digits and joining one table entry per
 * nonzero digit, highest place first.
 */
#include "naming/romannumerals.h"

#include <array>

namespace naming {

namespace {

// One row per place (thousands, hundreds, tens, units), one column per digit 1 to 9.
const std::array<std::array<const char16_t*, 9>, 4> Parts = {{
    {u"M", u"MM", u"MMM", u"MV\u0305", u"V\u0305", u"V\u0305M", u"V\u0305MM", u"V\u0305MMM",
     u"MX\u0305"},
    {u"C", u"CC", u"CCC", u"CD", u"D", u"DC", u"DCC", u"DCCC", u"CM"},
    {u"X", u"XX", u"XXX", u"XL", u"L", u"LX", u"LXX", u"LXXX", u"XC"},
    {u"I", u"II", u"III", u"IV", u"V", u"VI", u"VII", u"VIII", u"IX"},
}};

} // namespace

QString GetRomanNumerals(int32_t n) {
    if (n <= 0 || n > RomanNumeralMax)
        return {};
    // Thousands come first, matching the rows of Parts: 4090 gives {4, 0, 9, 0}.
    const std::array<int, 4> digits = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
    QString numeral;
    // A zero has no column and adds nothing; digit 9 reads column 8, so 2019 becomes MMXIX.
    for (size_t place = 0; place < digits.size(); ++place)
        if (digits[place] > 0)
            numeral += QString::fromUtf16(Parts[place][size_t(digits[place] - 1)]);
    return numeral;
}

} // namespace naming
