/*
 * Pins down the text helpers at their edges: counts and cuts by whole characters, literal
 * replacement, lenient number reading, saturating conversion, zero padding, splitting and line
 * ends. Most tests are tables of input and expected result, and the text streamed after a check
 * names the case that failed. Some checks chain helpers, as when Val feeds CInt32 or reads back
 * what Str wrote.
 */
#include "framework/core/strings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace fw;

TEST(Strings, LeftAndRightTakeNothingForNegativeCounts) {
    EXPECT_EQ(Left("Hello", -3), "");
    EXPECT_EQ(Right("Hello", -3), "");
    EXPECT_EQ(Left("Hello", 0), "");
    EXPECT_EQ(Left("Hello", 2), "He");
    EXPECT_EQ(Right("Hello", 2), "lo");
    EXPECT_EQ(Left("Hi", 10), "Hi");
    EXPECT_EQ(Right("Hi", 10), "Hi");
    // The first letter takes two bytes in UTF-8, so the six bytes of this literal must count as
    // five characters.
    EXPECT_EQ(Len(QString::fromUtf8("Äpfel")), 5);
}

// A letter outside the Basic Multilingual Plane takes two UTF-16 units; a
// byte of a name that is not UTF-8 stands as one lone surrogate. Counts and
// cuts take either as one character, so no cut leaves half a letter.
TEST(Strings, CountsAndCutsTakeWholeLetters) {
    // In UTF-16 this is the pair D83D DE00, so three of them are six units but must count as
    // three.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
    const QString byte(QChar(0xDCFF));
    const struct {
        const char* fault;
        QString text;
        int n;
        int len;
        QString left;
        QString right;
    } cases[] = {
        {"astral letters count once", grin + grin + grin, 2, 3, grin + grin, grin + grin},
        {"a cut after an astral letter keeps it whole", grin + "ab", 1, 3, grin, "b"},
        {"a cut before an astral letter keeps it whole", "ab" + grin, 1, 3, "a", grin},
        {"a byte that is not UTF-8 is one character", "a" + byte + byte, 2, 3, "a" + byte,
         byte + byte},
        {"a lone high surrogate is one character", QString(QChar(0xD83D)) + "a", 1, 2,
         QString(QChar(0xD83D)), "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Len(c.text), c.len) << c.fault;
        EXPECT_EQ(Left(c.text, c.n), c.left) << c.fault;
        EXPECT_EQ(Right(c.text, c.n), c.right) << c.fault;
        // A count equal to the length gives the whole text, and one beyond it, as in the next
        // check, is cut down to what is there.
        EXPECT_EQ(Left(c.text, c.len), c.text) << c.fault;
        EXPECT_EQ(Right(c.text, c.len + 1), c.text) << c.fault;
    }
}

TEST(Strings, ReplaceIsLiteralAndCaseSensitive) {
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "-"), "a-b-c");
    EXPECT_EQ(ReplaceAll("Aa", "a", "x"), "Ax");
    // In a regular expression "+" would be an operator and "\\1" a back reference; here both are
    // plain characters, and the result holds a backslash and a 1.
    EXPECT_EQ(ReplaceAll("a+b", "+", "\\1"), "a\\1b");
    // An empty search text matches nowhere, so no x appears between the letters.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

struct ValCase {
    const char* name;
    const char* text;
    double expected;
};

TEST(Strings, ValReadsTheLeadingNumber) {
    const ValCase cases[] = {
        {"empty text is zero", "", 0},
        {"plain integer", "42", 42},
        {"negative", "-17", -17},
        {"leading blanks", "  8", 8},
        {"trailing letters ignored", "12abc", 12},
        {"fraction", "420.5", 420.5},
        {"letters only", "abc", 0},
        {"lone sign", "-", 0},
        {"exponent", "1e3", 1000},
        {"leading zeros", "007", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.name;
    // 400 nines lie beyond the largest double, about 1.8e308, yet the result must stay finite;
    // CInt32 below relies on a usable number for the same text.
    EXPECT_TRUE(std::isfinite(Val(QString(400, u'9'))));
}

TEST(Strings, CInt32Saturates) {
    // 99999999999 is above 2147483647, so the conversion stops at the limit instead of keeping the
    // low bits.
    EXPECT_EQ(CInt32(Val("99999999999")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CInt32(Val("-99999999999")), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(CInt32(Val(QString(400, u'9'))), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CInt32(2.9), 2);
    // The fraction is cut towards zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(CInt32(-2.9), -2);
    // C++ leaves the conversion of NaN to an integer undefined, so it needs an answer of its own,
    // zero.
    EXPECT_EQ(CInt32(std::nan("")), 0);
    // Unlike CInt32, this addition goes round at the limit; a plain signed + would be undefined
    // here.
    EXPECT_EQ(WrapAdd(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::min());
}

struct FormatCase {
    const char* name;
    double value;
    const char* mask;
    const char* expected;
};

TEST(Strings, FormatPadsToTheZeroMask) {
    // The number of zeros is the least number of digits, and the sign is not counted: -5 with
    // "000" gives "-005". A fraction is rounded, not cut as in CInt32, so 2.6 becomes 3 and then
    // "03".
    const FormatCase cases[] = {
        {"pads one digit", 7, "00", "07"},
        {"longer number is kept whole", 123, "00", "123"},
        {"negative keeps its sign before the zeros", -5, "000", "-005"},
        {"empty mask is plain decimal", 7, "", "7"},
        {"a mask that is not zeros is plain decimal", 7, "#0", "7"},
        {"zero", 0, "0000", "0000"},
        {"rounds a fraction", 2.6, "00", "03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, c.mask), QString(c.expected)) << c.name;
}

TEST(Strings, StrWritesIntegersAndReals) {
    EXPECT_EQ(Str(int64_t(-12)), "-12");
    EXPECT_EQ(Str(420.0), "420");
    EXPECT_EQ(Str(420.5), "420.5");
    EXPECT_DOUBLE_EQ(Val(Str(420.5)), 420.5);
}

TEST(Strings, SplitKeepsEmptyFields) {
    EXPECT_EQ(Split("a,,b", ","), QStringList({"a", "", "b"}));
    // Empty text is one empty field, not an empty list, so a caller can count on a first entry
    // here.
    EXPECT_EQ(Split("", ","), QStringList({""}));
}

TEST(Strings, ReplaceLineEndingsTakesEveryKindOfLineEnd) {
    const struct {
        const char* fault;
        QString text;
        QString expected;
    } cases[] = {
        {"a carriage return is a line end", "a\rb", "a\nb"},
        {"CR LF is one line end, not two", "a\r\nb", "a\nb"},
        {"LF CR is two line ends", "a\n\rb", "a\n\nb"},
        {"a text without line ends stays", "ab", "ab"},
        {"a line end at the end is kept", "a\r", "a\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceLineEndings(c.text, "\n"), c.expected) << c.fault;
    // The new line end may itself be one of those searched for; the inserted "\r" must not be
    // taken up again.
    EXPECT_EQ(ReplaceLineEndings("a\nb\r\nc", "\r"), "a\rb\rc");
}
