/*
 * Checks three helpers that turn one value into text: title case, Roman numerals and the extension
 * of a file name. Each is called directly with a table of inputs, without settings or files. The
 * expected texts go through QString::fromUtf8 where they hold characters beyond ASCII.
 */
#include "naming/fileextension.h"
#include "naming/romannumerals.h"
#include "naming/titlecase.h"

#include <gtest/gtest.h>

#include <limits>

using namespace naming;

namespace {

struct TextCase {
    const char* name;
    const char* input;
    const char* expected;
};

} // namespace

TEST(TitleCase, FirstLetterAndLettersAfterSeparatorsGoUp) {
    // A letter goes up at the start and after a separator, and other letters go down, so "hello
    // wORLD" becomes "Hello World". Digits being separators explains "1St Take". In the omega row
    // the first letter goes up to a capital omega, which is a separator itself, so the x after it
    // goes up too. Sharp s grows to "SS", and the a behind it stays small.
    const TextCase cases[] = {
        {"empty text", "", ""},
        {"words", "hello wORLD", "Hello World"},
        {"apostrophe and hyphen", "o'neil-smith", "O'Neil-Smith"},
        {"underscore and full stop", "my_file.copy", "My_File.Copy"},
        {"digits are separators", "1st take", "1St Take"},
        {"letters beyond ASCII", "ÉCOLE", "École"},
        {"closing quote starts a word too", "say \"hi\"there", "Say \"Hi\"There"},
        {"no-break space", "a\u00a0b", "A\u00a0B"},
        {"typographic quotes", "\u201etest\u201c", "\u201eTest\u201c"},
        {"capital omega is a separator", "\u03c9x", "\u03a9X"},
        {"a longer upper-case form is taken whole", "\u00dfa", "SSa"},
        {"characters beyond the basic plane stay whole", "\U0001D4D0bc d", "\U0001D4D0bc D"},
        {"combining marks do not start words", "e\u0301cole", "E\u0301cole"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleCaseFunc(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(TitleCase, SeparatorTextIsTheFixedSet) {
    // The first size counts UTF-16 units, the second UTF-8 bytes. Together they reveal a character
    // of the set that was lost or replaced by one of another width.
    EXPECT_EQ(TitleCaseSeparators().size(), 104);
    EXPECT_EQ(TitleCaseSeparators().toUtf8().size(), 192);
    EXPECT_TRUE(TitleCaseSeparators().contains(QChar(0xF8FF)));
    EXPECT_TRUE(TitleCaseSeparators().endsWith("0123456789"));
}

TEST(RomanNumerals, WithinAndPastTheLimits) {
    const struct {
        const char* name;
        int32_t n;
        const char* expected;
    } cases[] = {
        {"zero has no numeral", 0, ""},
        {"negative has no numeral", -5, ""},
        {"lowest minimum int", std::numeric_limits<int32_t>::min(), ""},
        {"one", 1, "I"},
        {"four", 4, "IV"},
        {"fourteen", 14, "XIV"},
        {"zero digits add nothing", 1004, "MIV"},
        {"1994", 1994, "MCMXCIV"},
        {"3999", 3999, "MMMCMXCIX"},
        {"4000 is M and overlined V", 4000, "MV\u0305"},
        {"5000", 5000, "V\u0305"},
        {"6000", 6000, "V\u0305M"},
        {"8000", 8000, "V\u0305MMM"},
        {"9000 is M and overlined X", 9000, "MX\u0305"},
        {"highest numeral", 9999, "MX\u0305CMXCIX"},
        {"past the highest numeral", 10000, ""},
        {"far past it", std::numeric_limits<int32_t>::max(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRomanNumerals(c.n), QString::fromUtf8(c.expected)) << c.name;
    // M, V and the combining line are three UTF-16 units. The line takes two bytes in UTF-8, which
    // makes four.
    EXPECT_EQ(GetRomanNumerals(4000).size(), 3);
    EXPECT_EQ(GetRomanNumerals(4000).toUtf8().size(), 4);
}

TEST(FileExtension, TextAfterTheLastFullStop) {
    // "README" and "name." both give an empty text, so the result does not tell a missing full
    // stop from a trailing one.
    const TextCase cases[] = {
        {"plain", "photo.jpg", "jpg"},
        {"only the last dot counts", "archive.tar.gz", "gz"},
        {"no dot", "README", ""},
        {"trailing dot", "name.", ""},
        {"hidden file is all extension", ".hidden", "hidden"},
        {"empty name", "", ""},
        {"case kept", "Movie.MOV", "MOV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindXT(c.input), c.expected) << c.name;
}
