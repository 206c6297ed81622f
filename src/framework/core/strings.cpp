#include "framework/core/strings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fw {

namespace {

// Whether the units at i - 1 and i are one character written as a pair.
bool pairEndsAt(const QString& s, qsizetype i) {
    return i >= 1 && i < s.size() && s[i].isLowSurrogate() && s[i - 1].isHighSurrogate();
}

// The UTF-16 units the last n characters of s take.
qsizetype unitsOfLast(const QString& s, int n) {
    qsizetype i = s.size();
    for (; n > 0 && i > 0; --n)
        i -= pairEndsAt(s, i - 1) ? 2 : 1;
    return s.size() - i;
}

} // namespace

bool IsPairAt(const QString& s, qsizetype i) {
    return i >= 0 && pairEndsAt(s, i + 1);
}

qsizetype UnitsOfFirst(const QString& s, int n) {
    qsizetype i = 0;
    for (; n > 0 && i < s.size(); --n)
        i += IsPairAt(s, i) ? 2 : 1;
    return i;
}

int Len(const QString& s) {
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < s.size(); ++i)
        pairs += pairEndsAt(s, i) ? 1 : 0;
    return int(s.size() - pairs);
}

QString Left(const QString& s, int n) {
    return s.left(UnitsOfFirst(s, n));
}

QString Right(const QString& s, int n) {
    return s.right(unitsOfLast(s, n));
}

QString ReplaceAll(const QString& s, const QString& find, const QString& replacement) {
    if (find.isEmpty())
        return s;
    QString out = s;
    return out.replace(find, replacement, Qt::CaseSensitive);
}

namespace {

// Whether the unit at i is a surrogate that no pair claims.
bool loneSurrogateAt(const QString& s, qsizetype i) {
    return s[i].isSurrogate() && !IsPairAt(s, i) && !pairEndsAt(s, i);
}

// Qt's case mappings write the replacement mark over every lone surrogate
// after the first letter they change. A lone surrogate is a byte of a file
// name that is not UTF-8 and has no case: the runs of text between them are
// converted on their own, and each one is kept as it is, so the name still
// reaches the file system with that byte.
template <class Convert> QString convertedKeepingBytes(const QString& s, Convert convert) {
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); }))
        return convert(s);
    QString out;
    out.reserve(s.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!loneSurrogateAt(s, i))
            continue;
        out += convert(s.sliced(start, i - start));
        out += s[i];
        start = i + 1;
    }
    out += convert(s.sliced(start));
    return out;
}

} // namespace

QString Uppercase(const QString& s) {
    return convertedKeepingBytes(s, [](const QString& run) { return run.toUpper(); });
}

QString Lowercase(const QString& s) {
    return convertedKeepingBytes(s, [](const QString& run) { return run.toLower(); });
}

QStringList Split(const QString& s, const QString& separator) {
    if (separator.isEmpty())
        return {s};
    return s.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString ReplaceLineEndings(const QString& s, const QString& lineEnd) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            if (i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
            out += lineEnd;
        } else if (s[i] == u'\n') {
            out += lineEnd;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsControlCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029 ||
           (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

QString OneLine(const QString& s) {
    QString line = ReplaceLineEndings(s, QStringLiteral(" "));
    for (QChar& c : line) {
        if (c == QChar(0x85) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    line.removeIf(IsControlCharacter);
    return line;
}

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

double Val(const QString& s) {
    // Hand-written so that it reads numbers as the program expects: no locale, no hex,
    // no "inf" or "nan" words, stops at the first character that does not fit.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    long double mantissa = 0;
    int exponent = 0;
    bool anyDigit = false;
    for (; i < n && isDigit(s[i]); ++i) {
        anyDigit = true;
        if (mantissa < 1e30L)
            mantissa = mantissa * 10 + (s[i].unicode() - u'0');
        else
            ++exponent;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        for (; i < n && isDigit(s[i]); ++i) {
            anyDigit = true;
            if (mantissa < 1e30L) {
                mantissa = mantissa * 10 + (s[i].unicode() - u'0');
                --exponent;
            }
        }
    }
    if (!anyDigit)
        return 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            expNegative = s[j] == u'-';
            ++j;
        }
        if (j < n && isDigit(s[j])) {
            int e = 0;
            for (; j < n && isDigit(s[j]); ++j)
                e = e < 100000 ? e * 10 + (s[j].unicode() - u'0') : e;
            exponent += expNegative ? -e : e;
        }
    }
    long double value = mantissa * std::pow(10.0L, exponent);
    const long double maxDouble = std::numeric_limits<double>::max();
    if (value > maxDouble)
        value = maxDouble;
    return double(negative ? -value : value);
}

int32_t CInt32(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

QString Str(int64_t v) {
    return QString::number(qlonglong(v));
}

QString Str(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qlonglong(v));
    return QString::number(v, 'g', 7);
}

QString Format(double v, const QString& mask) {
    const bool zerosOnly =
        !mask.isEmpty() && std::all_of(mask.begin(), mask.end(), [](QChar c) { return c == u'0'; });
    double rounded = std::isfinite(v) ? std::round(v) : 0.0;
    rounded = std::clamp(rounded, -9.0e18, 9.0e18);
    QString digits = QString::number(qlonglong(std::fabs(rounded)));
    if (zerosOnly && digits.size() < mask.size())
        digits = QString(mask.size() - digits.size(), u'0') + digits;
    return rounded < 0 ? QStringLiteral("-") + digits : digits;
}

int32_t WrapAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

} // namespace fw
