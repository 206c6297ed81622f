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
    EXPECT_EQ(Len(QString::fromUtf8("Äpfel")), 5);
}

TEST(Strings, ReplaceIsLiteralAndCaseSensitive) {
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "-"), "a-b-c");
    EXPECT_EQ(ReplaceAll("Aa", "a", "x"), "Ax");
    EXPECT_EQ(ReplaceAll("a+b", "+", "\\1"), "a\\1b");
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
    EXPECT_TRUE(std::isfinite(Val(QString(400, u'9'))));
}

TEST(Strings, CInt32Saturates) {
    EXPECT_EQ(CInt32(Val("99999999999")), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CInt32(Val("-99999999999")), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(CInt32(Val(QString(400, u'9'))), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(CInt32(2.9), 2);
    EXPECT_EQ(CInt32(-2.9), -2);
    EXPECT_EQ(CInt32(std::nan("")), 0);
    EXPECT_EQ(WrapAdd(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::min());
}

struct FormatCase {
    const char* name;
    double value;
    const char* mask;
    const char* expected;
};

TEST(Strings, FormatPadsToTheZeroMask) {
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
    EXPECT_EQ(ReplaceLineEndings("a\nb\r\nc", "\r"), "a\rb\rc");
}
