#include "naming/titlecase.h"

#include <algorithm>
#include <array>

namespace naming {

namespace {

// In the program's own order; order and repeats carry no meaning.
constexpr char16_t SeparatorChars[] = {
    0x0020, 0x00A0, 0x00A0, 0x005E, 0x00B0, 0x201E, 0x201C, 0x0021, //
    0x0022, 0x00A7, 0x0025, 0x0026, 0x002F, 0x0028, 0x0029, 0x003D, //
    0x003F, 0x00B4, 0x0060, 0x002B, 0x002A, 0x0023, 0x0027, 0x002D, //
    0x005F, 0x002E, 0x002C, 0x003B, 0x003C, 0x003E, 0x00AC, 0x201D, //
    0x0023, 0x00A3, 0x005B, 0x005D, 0x007C, 0x007B, 0x007D, 0x2260, //
    0x00BF, 0x0027, 0x00B1, 0x2018, 0x2013, 0x2026, 0x221E, 0x2264, //
    0x2265, 0x005E, 0x005C, 0x02DC, 0x00B7, 0x00AF, 0x02D9, 0x02DA, //
    0xF8FF, 0x2019, 0x2014, 0x00F7, 0x02DB, 0x00AB, 0x00BB, 0x2211, //
    0x2030, 0x00AE, 0x2020, 0x02DD, 0x03A9, 0x02C7, 0x00A8, 0x2044, //
    0x03C0, 0x2022, 0x00B0, 0x201A, 0x2122, 0x00A9, 0x00AA, 0x00BA, //
    0x2206, 0x02C6, 0x0040, 0x00A5, 0x2021, 0x2248, 0x221A, 0x25CA, //
    0x222B, 0x2039, 0x007E, 0x203A, 0x00B5, 0x02D8, 0x0030, 0x0031, //
    0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, //
};
constexpr size_t SeparatorCount = sizeof SeparatorChars / sizeof SeparatorChars[0];

const std::array<char16_t, SeparatorCount>& sortedSeparators() {
    static const std::array<char16_t, SeparatorCount> sorted = [] {
        std::array<char16_t, SeparatorCount> s{};
        std::copy(std::begin(SeparatorChars), std::end(SeparatorChars), s.begin());
        std::sort(s.begin(), s.end());
        return s;
    }();
    return sorted;
}

// The lookup is exact: a converted letter that is itself a separator (the
// capital omega, say) starts a new word, its other case does not.
bool isSeparator(const QString& converted) {
    if (converted.size() != 1)
        return false;
    const auto& s = sortedSeparators();
    return std::binary_search(s.begin(), s.end(), converted.front().unicode());
}

} // namespace

const QString& TitleCaseSeparators() {
    static const QString text(reinterpret_cast<const QChar*>(SeparatorChars), SeparatorCount);
    return text;
}

QString TitleCaseFunc(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool upper = true;
    for (qsizetype i = 0; i < text.size();) {
        // A character outside the basic plane is two UTF-16 units; keep them together.
        const qsizetype width =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString character = text.mid(i, width);
        const QString converted = upper ? character.toUpper() : character.toLower();
        upper = isSeparator(converted);
        result += converted;
        i += width;
    }
    return result;
}

} // namespace naming
