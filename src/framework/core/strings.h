#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Text functions with the semantics the program was written against, every
// comparison and replacement literal and case-sensitive. Lengths, counts and
// cuts go by characters (Unicode code points), never by UTF-16 units, so no
// cut leaves half a letter in a name: a surrogate pair is one character, and
// so is a lone surrogate (a byte of a file name that is not UTF-8).
namespace fw {

// The number of characters.
int Len(const QString& s);
// The first n characters; n <= 0 gives "", n past the end gives all of s.
QString Left(const QString& s, int n);
// The last n characters; n <= 0 gives "", n past the end gives all of s.
QString Right(const QString& s, int n);
// Whether the character at UTF-16 unit i of s is written as a pair of units.
bool IsPairAt(const QString& s, qsizetype i);
// The UTF-16 units that the first n characters of s take: where a count of
// characters stands in Qt's own positions.
qsizetype UnitsOfFirst(const QString& s, int n);
// Every occurrence of find replaced by replacement. An empty find changes
// nothing.
QString ReplaceAll(const QString& s, const QString& find, const QString& replacement);
// The full case mappings of Unicode, the same in every locale (an "i" goes
// up to "I" in Turkish too). A lone surrogate, a byte of a file name that is
// not UTF-8, has no case and stays as it is.
QString Uppercase(const QString& s);
QString Lowercase(const QString& s);
// Splits on every occurrence of the separator; an empty text gives one empty field.
QStringList Split(const QString& s, const QString& separator);
// Every line end of s ("\r\n", "\r" or "\n") replaced by lineEnd.
QString ReplaceLineEndings(const QString& s, const QString& lineEnd);
// Characters that no one-line text and no new name may take from the user:
// the C0 controls (U+0000 to U+001F), DEL, the C1 controls (U+0080 to
// U+009F), the line and paragraph separators (U+2028, U+2029) and the
// direction controls (U+202A to U+202E, U+2066 to U+2069), which show a
// name's letters in another order than they have ("invoice", U+202E,
// "txt.exe" shows as a name ending in ".exe.txt").
bool IsControlCharacter(QChar c);
// s as one line: every line end (CR, LF, CR LF, U+0085, U+2028, U+2029)
// becomes one blank and every other control character is dropped.
QString OneLine(const QString& s);

// The leading decimal number of s: leading blanks skipped, an optional sign,
// digits with an optional fraction and exponent. Anything unreadable gives 0;
// trailing letters are ignored. Huge values saturate to +/- infinity-free
// limits of double (they stay finite).
double Val(const QString& s);
// Conversion to a signed 32-bit integer as the program's Integer type does:
// truncated toward zero, saturating at the limits, NaN gives 0.
int32_t CInt32(double v);
// Decimal text of an integer: "-" for negatives, no grouping, no plus sign.
QString Str(int64_t v);
// Decimal text of a real: integral values without a fraction ("420"),
// others with up to 7 significant decimals ("420.5").
QString Str(double v);
// Decimal text of v rounded to an integer, at least as many digits as the
// mask has "0" characters ("00": 7 -> "07", 123 -> "123", -5 -> "-05"). A
// mask that is empty or holds anything but "0" formats as plain decimal.
QString Format(double v, const QString& mask);

// Signed 32-bit arithmetic that wraps like the original machine integer,
// without undefined behaviour.
int32_t WrapAdd(int32_t a, int32_t b);

} // namespace fw
