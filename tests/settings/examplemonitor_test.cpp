/*
 * Checks the text that ExampleText builds for the example label from an ExampleFields value.
 * Table-driven tests fill the fields for one rename mode, call ExampleText and compare the result
 * with a whole expected label, whose line breaks text() first turns into the label's own.
 * Truncation, insertion and the random modes have tables and loops of their own, since they
 * compare two modes at once, join a fixed sample to a result, or match a pattern instead of a
 * fixed text. The random tests seed the shared generator before they draw. Row numbers that stand
 * for no mode must give nullopt rather than an empty text.
 */
#include "settings/examplemonitor.h"

#include "naming/renamemode.h"

#include "framework/core/random.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace {

using liveexample::ExampleFields;
using liveexample::ExampleText;

// "\n" in the expected texts stands for the label's end of line.
QString text(const char* utf8) {
    // The expected texts hold en dashes and combining overlines, so they must be decoded as UTF-8
    // before the line ends are replaced.
    return QString::fromUtf8(utf8).replace(u'\n', QChar(liveexample::EndOfLine));
}

// One table row: fields changes an ExampleFields that starts at its defaults, so a control the row
// does not set is tested at its default value.
struct Case {
    const char* fault;
    std::function<void(ExampleFields&)> fields;
    const char* shown;
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table is run
// without a count to update.
template <std::size_t N> void expectShown(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        // A new value for each row keeps the controls of one case from leaking into the next.
        ExampleFields fields;
        c.fields(fields);
        const std::optional<QString> shown = ExampleText(fields);
        // The ASSERT must come before the dereference below. It leaves this helper at the first
        // row without a text, so the rows after it are not run.
        ASSERT_TRUE(shown.has_value()) << c.fault;
        EXPECT_EQ(*shown, text(c.shown)) << c.fault;
    }
}

// The prefix and suffix controls of the examples: the stamp labels as the
// date menus write them.
void affixes(ExampleFields& f, int mode, bool prefixAfter, bool suffixAfter) {
    // Text and stamp are set on both sides whatever the mode, so a mode that should read one side
    // only would show the other side's parts if it read them. The two flags choose the order: with
    // prefixAfter false the prefix reads "05_IMG", with true "IMG05_".
    f.mode = mode;
    f.prefixText = "IMG";
    f.prefixStamp = "05_";
    f.prefixStampAfter = prefixAfter;
    f.suffixText = "Trip";
    f.suffixStamp = QString::fromUtf8("–2009");
    f.suffixStampAfter = suffixAfter;
}

// Mode 2 shows both sides, mode 3 the prefix alone and mode 4 the suffix alone. The expected texts
// begin with a line end because these modes leave the label's first line empty.
TEST(LiveExample, PrefixAndSuffixModesPutTheirPartsAroundThePlaceholder) {
    const Case cases[] = {
        {"prefix stamp before, suffix stamp after their texts",
         [](ExampleFields& f) { affixes(f, 2, false, true); }, "\n05_IMG(SourceFileName)Trip–2009"},
        {"both stamps after their texts", [](ExampleFields& f) { affixes(f, 2, true, true); },
         "\nIMG05_(SourceFileName)Trip–2009"},
        {"both stamps before their texts", [](ExampleFields& f) { affixes(f, 2, false, false); },
         "\n05_IMG(SourceFileName)–2009Trip"},
        {"the prefix mode reads no suffix control",
         [](ExampleFields& f) { affixes(f, 3, false, true); }, "\n05_IMG(SourceFileName)"},
        {"the prefix mode ignores the suffix box",
         [](ExampleFields& f) { affixes(f, 3, false, false); }, "\n05_IMG(SourceFileName)"},
        {"the suffix mode reads no prefix control",
         [](ExampleFields& f) { affixes(f, 4, true, true); }, "\n(SourceFileName)Trip–2009"},
        {"an empty stamp leaves the text alone, whichever the box says",
         [](ExampleFields& f) {
             // The stamps are cleared after affixes() has set them; in the other order it would
             // fill them again. The two flags differ so that both positions are tried with an
             // empty stamp.
             affixes(f, 2, true, false);
             f.prefixStamp.clear();
             f.suffixStamp.clear();
         },
         "\nIMG(SourceFileName)Trip"},
        {"texts are taken as typed, blanks included",
         [](ExampleFields& f) {
             // The blanks on both sides of "a" must survive, so trimming the field would fail
             // here.
             f.mode = 3;
             f.prefixText = " a ";
         },
         "\n a (SourceFileName)"},
    };
    expectShown(cases);
}

// The three lines are the first number, that number plus the step, and plus twice the step. Each
// is padded with zeros to the width of numberFormat, but never cut to it.
TEST(LiveExample, TheIndexModeShowsThreeNumberedNames) {
    const Case cases[] = {
        {"the digits typed set the width, the step is added",
         [](ExampleFields& f) {
             f.mode = 0;
             f.prefixText = "IMG_";
             // Worked through: 7, 7 + 5 = 12 and 7 + 10 = 17, each padded to the three digits of
             // "000".
             f.firstNumber = "007";
             f.numberFormat = "000";
             f.increment = "5";
         },
         "IMG_007\nIMG_012\nIMG_017"},
        {"the third number is the start plus twice the step and keeps its digits",
         [](ExampleFields& f) {
             f.mode = 0;
             // 98 + 2 x 1 = 100 needs three digits although the format has two; the width is a
             // minimum, so the leading 1 must not be lost.
             f.firstNumber = "98";
             f.numberFormat = "00";
             f.increment = "1";
         },
         "98\n99\n100"},
        {"an empty step repeats the first number",
         [](ExampleFields& f) {
             // The increment is not set here, and the result must be the same as for a typed "0"
             // in the next case.
             f.mode = 0;
             f.firstNumber = "3";
             f.numberFormat = "0";
         },
         "3\n3\n3"},
        {"a zero step repeats it too",
         [](ExampleFields& f) {
             f.mode = 0;
             f.firstNumber = "3";
             f.increment = "0";
         },
         "3\n3\n3"},
        {"an emptied first number counts from 0 in the old width",
         [](ExampleFields& f) {
             // With firstNumber left unset the count starts at 0, while numberFormat still gives
             // the width: 000, 005, 010.
             f.mode = 0;
             f.numberFormat = "000";
             f.increment = "5";
         },
         "000\n005\n010"},
        {"stamps and texts stand around every number",
         [](ExampleFields& f) {
             // The flags differ on purpose: the prefix stamp follows its text and the suffix stamp
             // precedes it, and both parts must be repeated on each of the three lines.
             affixes(f, 0, true, false);
             f.firstNumber = "1";
             f.numberFormat = "00";
             f.increment = "1";
         },
         "IMG05_01–2009Trip\nIMG05_02–2009Trip\nIMG05_03–2009Trip"},
        {"twenty digits never overflow",
         [](ExampleFields& f) {
             // Twenty nines do not fit in 64 bits. The expected 9000000000000000000 lies below the
             // signed 64-bit maximum of 9223372036854775807, and adding the equally huge step must
             // leave it there instead of wrapping.
             f.mode = 0;
             f.firstNumber = "99999999999999999999";
             f.increment = "99999999999999999999";
         },
         "9000000000000000000\n9000000000000000000\n9000000000000000000"},
        {"beyond 32 bits the numbers are still exact",
         [](ExampleFields& f) {
             f.mode = 0;
             // 4294967296 is 2 to the power of 32, so arithmetic cut to 32 bits would show 0, 1
             // and 2 here.
             f.firstNumber = "4294967296";
             f.increment = "1";
         },
         "4294967296\n4294967297\n4294967298"},
    };
    expectShown(cases);
}

// These modes give one fixed layout each. The literal parts, with the two blanks after "Replace:"
// and "with:", belong to the expected text, so an empty field still shows its label.
TEST(LiveExample, SingleRuleModesShowTheirFixedForms) {
    const Case cases[] = {
        {"find and replace with empty fields", [](ExampleFields& f) { f.mode = 8; },
         "Replace:  \nwith:  \n in (SourceFileName)"},
        {"a find text of one blank shows as a blank",
         [](ExampleFields& f) {
             // Together with the two blanks of the layout, the typed blank makes three after
             // "Replace:". That is the only visible difference from an empty field.
             f.mode = 8;
             f.find = " ";
             f.replace = "b";
         },
         "Replace:   \nwith:  b\n in (SourceFileName)"},
        {"the extension's dot shows without an extension", [](ExampleFields& f) { f.mode = 10; },
         "\n(SourceFileName)."},
        {"a new extension",
         [](ExampleFields& f) {
             f.mode = 10;
             f.extension = "jpg";
         },
         "\n(SourceFileName).jpg"},
        {"lowercase shows its fixed pair", [](ExampleFields& f) { f.mode = 12; },
         "sOuRce fiLE nAMme\n\nsource file name"},
        {"uppercase shows its fixed pair whatever the fields hold",
         [](ExampleFields& f) {
             // The find and prefix texts belong to other modes and must not appear in the fixed
             // pair.
             f.mode = 13;
             f.find = "x";
             f.prefixText = "y";
         },
         "sOuRce fiLE nAMme\n\nSOURCE FILE NAME"},
        {"title case shows its fixed pair", [](ExampleFields& f) { f.mode = 14; },
         "sOuRce fiLE-nAMme\n\nSource File-Name"},
        {"name list mode asks to check the list",
         [](ExampleFields& f) { f.mode = naming::NameListModeNumber; },
         "\nCheck the file name list."},
    };
    expectShown(cases);
}

// The sample has 19 characters, so a count of 18 leaves one of them and 19 or more leaves only the
// arrow. An empty count cuts nothing.
TEST(LiveExample, TruncationCutsTheSampleAtTheArrowsSide) {
    // One count with the results of both directions: left is what mode 16 leaves after cutting at
    // the start, right what mode 17 leaves after cutting at the end.
    struct Cut {
        const char* count;
        const char* left;
        const char* right;
    };
    const Cut cuts[] = {
        {"", "——>My Source File Name", "My Source File Name<——"},
        {"3", "——>Source File Name", "My Source File N<——"},
        {"5", "——>urce File Name", "My Source File<——"},
        {"18", "——>e", "M<——"},
        {"19", "——>", "<——"},
        {"20", "——>", "<——"},
        {"9999", "——>", "<——"},
    };
    for (const Cut& c : cuts) {
        ExampleFields f;
        f.truncate = c.count;
        f.mode = 16;
        // An optional without a value compares unequal to any string, so this line also fails if
        // the mode gives no text; no separate check is needed.
        EXPECT_EQ(ExampleText(f), text("My Source File Name\n\n") + QString::fromUtf8(c.left))
            << c.count;
        f.mode = 17;
        EXPECT_EQ(ExampleText(f), text("My Source File Name\n\n") + QString::fromUtf8(c.right))
            << c.count;
    }
}

// Mode 19 writes three numerals in the way the index mode writes numbers; mode 20 puts one numeral
// on each side of the placeholder. Numerals exist for 1 to 9999, and a number outside that range
// leaves its place empty.
TEST(LiveExample, RomanModesWriteTheirNumerals) {
    const Case cases[] = {
        {"first number 4, step 5",
         [](ExampleFields& f) {
             // The numbers are 4, 4 + 5 = 9 and 4 + 10 = 14.
             f.mode = 19;
             f.romanFirst = "4";
             f.romanIncrement = "5";
         },
         "IV\nIX\nXIV"},
        {"prefix and suffix around every numeral",
         [](ExampleFields& f) {
             f.mode = 19;
             f.romanFirst = "1";
             f.romanIncrement = "1";
             f.romanPrefix = "Vol ";
             f.romanSuffix = "!";
         },
         "Vol I!\nVol II!\nVol III!"},
        {"an empty step repeats the numeral",
         [](ExampleFields& f) {
             f.mode = 19;
             f.romanFirst = "12";
         },
         "XII\nXII\nXII"},
        {"an empty first number has no numeral on the first line",
         [](ExampleFields& f) {
             // An empty first number counts as 0, which has no numeral, so the lines stand for 0,
             // 2 and 4. The prefix and suffix are written even around the missing numeral.
             f.mode = 19;
             f.romanIncrement = "2";
             f.romanPrefix = "<";
             f.romanSuffix = ">";
         },
         "<>\n<II>\n<IV>"},
        {"the last numerals",
         [](ExampleFields& f) {
             // The third line is 9997 + 2 = 9999, the highest number with a numeral. MX̅ is 9000,
             // that is 10000 less 1000.
             f.mode = 19;
             f.romanFirst = "9997";
             f.romanIncrement = "1";
         },
         "MX̅CMXCVII\nMX̅CMXCVIII\nMX̅CMXCIX"},
        {"the thousands from 4000 carry the overline",
         [](ExampleFields& f) {
             // The overline multiplies a letter by a thousand, so 4000 is written as M before V̅,
             // 5000 less 1000.
             f.mode = 19;
             f.romanFirst = "4000";
             f.romanIncrement = "1";
         },
         "MV̅\nMV̅I\nMV̅II"},
        {"numbers past the numerals show none",
         [](ExampleFields& f) {
             // Only 9999 has a numeral; 10000 and 10001 leave the second and third lines empty,
             // but the line ends remain.
             f.mode = 19;
             f.romanFirst = "9999";
             f.romanIncrement = "1";
         },
         "MX̅CMXCIX\n\n"},
        {"a step of twenty digits saturates instead of wrapping to a numeral",
         [](ExampleFields& f) {
             f.mode = 19;
             f.romanFirst = "1";
             f.romanIncrement = "99999999999999999999";
         },
         "I\n\n"},
        {"a step that wraps 32 bits to a small number shows no numeral",
         [](ExampleFields& f) {
             // In 32 bits, 1 + 4294967296 wraps back to 1 and the second line would wrongly read
             // "I". The sum has to be judged in a wider type.
             f.mode = 19;
             f.romanFirst = "1";
             f.romanIncrement = "4294967296";
         },
         "I\n\n"},
        {"numerals around the placeholder",
         [](ExampleFields& f) {
             f.mode = 20;
             f.romanBefore = "9";
             f.romanBeforeSeparator = "_";
             f.romanAfterSeparator = " ";
             f.romanAfter = "9999";
         },
         "\nIX_(SourceFileName) MX̅CMXCIX"},
        {"empty numbers keep their separators",
         [](ExampleFields& f) {
             // romanBefore stays unset and romanAfter is "0", so both ways of having no numeral
             // are covered while each separator still shows.
             f.mode = 20;
             f.romanBeforeSeparator = "-";
             f.romanAfterSeparator = "-";
             f.romanAfter = "0";
         },
         "\n-(SourceFileName)-"},
    };
    expectShown(cases);
}

// The position is the number of letters that stand before the inserted text: 2 puts it after "My"
// and 18 before the final "e". Empty counts as 0, and anything beyond the 19 letters means the
// end.
TEST(LiveExample, InsertionPutsTheTextAfterTheLetterPosition) {
    struct Insert {
        const char* position;
        const char* text;
        const char* result;
    };
    const Insert inserts[] = {
        {"0", "#", "#My Source File Name"},   {"", "#", "#My Source File Name"},
        {"2", "#", "My# Source File Name"},   {"18", "#", "My Source File Nam#e"},
        {"19", "#", "My Source File Name#"},  {"20", "#", "My Source File Name#"},
        {"999", "#", "My Source File Name#"}, {"5", "", "My Source File Name"},
    };
    for (const Insert& c : inserts) {
        ExampleFields f;
        f.mode = 22;
        f.insertPosition = c.position;
        f.insertText = c.text;
        EXPECT_EQ(ExampleText(f), text("My Source File Name\n\n") + c.result) << c.position;
    }
}

// The number is padded to the count of characters typed in the upper bound, so "0999" gives four
// digits although its value is at most 999. The pattern checks the width and the layout, low and
// high check the value.
TEST(LiveExample, RandomModesDrawOneNumberOfTheUpperBoundsWidth) {
    struct Draw {
        const char* fault;
        int mode;
        const char* lower;
        const char* upper;
        const char* pattern; // the number as (\d+)
        int low;
        int high;
    };
    const Draw draws[] = {
        {"prefix: separators and number before the placeholder", 5, "1", "999",
         "^\n<(\\d{3})>\\(SourceFileName\\)$", 1, 999},
        {"suffix: placeholder first", 6, "1", "999", "^\n\\(SourceFileName\\)<(\\d{3})>$", 1, 999},
        {"zeros typed in the upper bound widen the number", 5, "1", "0999",
         "^\n<(\\d{4})>\\(SourceFileName\\)$", 1, 999},
        {"equal bounds", 6, "5", "5", "^\n\\(SourceFileName\\)<(5)>$", 5, 5},
        {"bounds the wrong way round still draw between them", 5, "9", "3",
         "^\n<(\\d)>\\(SourceFileName\\)$", 3, 9},
        {"an empty upper bound pads nothing", 6, "", "", "^\n\\(SourceFileName\\)<(0)>$", 0, 0},
    };
    // A fixed seed makes the draws repeatable, so a failure can be run again with the same
    // numbers.
    fw::Random::shared().seed(11);
    for (const Draw& d : draws) {
        ExampleFields f;
        f.mode = d.mode;
        // The mode decides which panel is filled with the row's bounds; the other one gets
        // distinct values that would break the pattern if they were read.
        liveexample::RandomFields& panel = d.mode == 5 ? f.randomPrefix : f.randomSuffix;
        panel = {"<", ">", d.lower, d.upper};
        // The other panel is never read.
        (d.mode == 5 ? f.randomSuffix : f.randomPrefix) = {"x", "y", "7", "7"};
        // One draw could land within the bounds by chance, so each row is drawn twenty times.
        for (int i = 0; i < 20; ++i) {
            const QString shown = *ExampleText(f);
            const QRegularExpressionMatch m = QRegularExpression(d.pattern).match(shown);
            ASSERT_TRUE(m.hasMatch()) << d.fault << ": " << shown.toStdString();
            EXPECT_GE(m.captured(1).toInt(), d.low) << d.fault;
            EXPECT_LE(m.captured(1).toInt(), d.high) << d.fault;
        }
    }
}

// Ten draws from about a hundred million numbers must not all be equal. More than one distinct
// text is enough; asking for ten would make a chance repeat a failure.
TEST(LiveExample, EachCallDrawsAnew) {
    ExampleFields f;
    f.mode = 5;
    f.randomPrefix = {"", "", "1", "99999999"};
    fw::Random::shared().seed(3);
    QSet<QString> shown;
    for (int i = 0; i < 10; ++i)
        shown.insert(*ExampleText(f));
    EXPECT_GT(shown.size(), 1);
}

// nullopt differs from an empty text: it tells the caller to leave the label as it is. The rows
// tried are the gaps between the mode numbers, the first of the name list rows, and values below
// and above the range.
TEST(LiveExample, RowsThatNameNoModeKeepTheLabel) {
    for (int row : {-1, 1, 7, 9, 11, 15, 18, 21, naming::NameListModeRows.front().number,
                    naming::HighestRenameModeNumber + 1, 100}) {
        ExampleFields f;
        f.mode = row;
        EXPECT_EQ(ExampleText(f), std::nullopt) << row;
    }
}

} // namespace
