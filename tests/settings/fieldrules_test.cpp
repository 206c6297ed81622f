/*
 * Checks the rules that settings fields follow while the user types or picks from a menu:
 * repairing a zero count, removing colons, limiting the Roman index, filtering separator keys and
 * building the stamp label. The rules are plain functions of their arguments, so each test walks a
 * table and needs no window. The date menu tests share one fixed moment and one long date, which
 * makes their labels independent of the clock and the locale. One of them checks the label text,
 * the other which controls a menu row enables and what it leaves unchanged.
 */
#include "settings/fieldrules.h"

#include <gtest/gtest.h>

namespace {

using namespace fieldrules;
using naming::StampSide;

// The rule looks at the typed text and not at its value: "0" becomes "1", but "00" and "000" are
// kept although they are zero too.
TEST(FieldRules, OnlyAnEmptyOrZeroCountBecomesOne) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"", "1"},  {"0", "1"},   {"00", "00"},  {"000", "000"},
                 {"1", "1"}, {"10", "10"}, {"007", "007"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZeroRepaired(c.typed), c.kept) << '"' << c.typed << '"';
}

// The caret moves back by the number of colons in front of it. In "x::y:" with the caret at 5
// there are three, so it ends at 2; in "a:b:c" with the caret at 0 there are none and it stays.
TEST(FieldRules, ColonsAreRemovedAndTheCaretStaysBesideItsCharacter) {
    const struct {
        const char* typed;
        int caret;
        const char* kept;
        int caretAfter;
    } cases[] = {
        {"a:b", 2, "ab", 1},  {"x::y:", 5, "xy", 2}, {"a:b:c", 0, "abc", 0}, {"ab:", 3, "ab", 2},
        {"a/b", 3, "a/b", 3}, {":", 1, "", 0},       {"a:b:c", 3, "abc", 2}, {"", 0, "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithoutColons(c.typed), c.kept) << c.typed;
        EXPECT_EQ(CaretWithoutColons(c.typed, c.caret), c.caretAfter) << c.typed;
    }
    EXPECT_TRUE(IsColonKey(":"));
    for (const char* key : {"a", "-", " ", "/", ";", "\b"})
        EXPECT_FALSE(IsColonKey(key)) << key;
}

// The example shows three numbers, and the third one must not pass 9999. A first number is
// therefore capped at 9997, which leaves room for two steps of one.
TEST(FieldRules, TheRomanIndexStaysWithinItsNumerals) {
    const struct {
        const char* first;
        const char* capped;
    } caps[] = {{"", ""},         {"0", "0"},       {"9997", "9997"}, {"9998", "9997"},
                {"9999", "9997"}, {"1000", "1000"}, {"00", "00"}};
    for (const auto& c : caps)
        EXPECT_EQ(RomanFirstCapped(c.first), c.capped) << c.first;

    // A step is too large when first + 2 x step exceeds 9999: 1 + 2 x 4999 = 9999 still fits, 1 +
    // 2 x 5000 = 10001 does not. An empty first number counts as 0, and a step of twenty digits
    // must be reported as too large and not wrap.
    const struct {
        const char* first;
        const char* step;
        bool tooLarge;
    } steps[] = {
        {"1", "4999", false}, {"1", "5000", true},    {"9997", "1", false},
        {"9997", "2", true},  {"2000", "4000", true}, {"", "4999", false},
        {"", "5000", true},   {"1", "", false},       {"1", "99999999999999999999", true},
    };
    for (const auto& c : steps)
        EXPECT_EQ(RomanStepTooLarge(c.first, c.step), c.tooLarge) << c.first << " + 2 x " << c.step;
}

TEST(FieldRules, RomanSeparatorFieldsTakeTheirKeysOnly) {
    const QString accepted = QString::fromUtf8("-_.,/# •*+;\\|=[](){}!<>\uF8FF√◊≈†");
    // Guards the loop below: 28 code units for 28 characters shows that the literal was decoded as
    // UTF-8 and that each QChar is a whole character.
    ASSERT_EQ(accepted.size(), 28);
    for (QChar key : accepted)
        EXPECT_TRUE(IsRomanSeparatorKey(QString(key))) << "U+" << std::hex << int(key.unicode());
    // Control codes such as backspace (8) and tab (9) must pass the filter, or the field could not
    // be edited. Carriage return, escape and delete are among the refused ones below.
    for (char16_t code : {8, 9, 28, 29, 30, 31})
        EXPECT_TRUE(IsRomanSeparatorKey(QString(QChar(code)))) << "editing key " << int(code);
    // The list ends with an empty string, which is no key. Reading refused[0] for the message is
    // still valid then, as it gives the terminating zero.
    for (const char* refused : {"a", "Z", "5", "0", ":", "\r", "\x03", "\x1b", "\x7f", "'", "\"",
                                "?", "&", "~", "@", "%", ""})
        EXPECT_FALSE(IsRomanSeparatorKey(refused)) << "code " << int(refused[0]);
    EXPECT_FALSE(IsRomanSeparatorKey(QString::fromUtf8("é")));
    EXPECT_FALSE(IsRomanSeparatorKey("--")) << "one character at a time";
}

// Thursday 5 March 2009, 09:04:07, with the long date as the stamps expect it.
const QDateTime Moment(QDate(2009, 3, 5), QTime(9, 4, 7));
// Four words parted by blanks. The stamps take them by position, so the order of weekday, day,
// month and year matters.
const QString LongDate = QStringLiteral("Thursday, 5. March 2009");

// A prefix label ends with the outer separator and a suffix label begins with it. Long dates are
// split at blanks, and row 9 takes the third word as the month name: "March" from the usual form,
// but "5," from "Thursday, March 5, 2009". Missing words count as empty, so their separators still
// appear.
TEST(FieldRules, TheDateMenuBuildsTheStampLabel) {
    const struct {
        const char* fault;
        StampSide side;
        int row;
        const char* dateSeparator;
        const char* outerSeparator;
        // nullptr stands for the shared LongDate, which keeps it apart from "", the case of an
        // empty long date.
        const char* longDate;
        const char* label;
    } cases[] = {
        {"short date", StampSide::Prefix, 1, ".", "_", nullptr, "05.03.2009_"},
        {"day", StampSide::Prefix, 4, ".", "_", nullptr, "05_"},
        {"month", StampSide::Prefix, 5, ".", "_", nullptr, "03_"},
        {"year", StampSide::Prefix, 6, ".", "_", nullptr, "2009_"},
        {"hour", StampSide::Prefix, 13, ".", "_", nullptr, "09_"},
        {"hour and minute", StampSide::Prefix, 14, ".", "_", nullptr, "09.04_"},
        {"full time", StampSide::Prefix, 15, ".", "_", nullptr, "09.04.07_"},
        {"suffix: the en dash comes first", StampSide::Suffix, 1, "/", "–", nullptr, "–05/03/2009"},
        {"suffix time", StampSide::Suffix, 14, "/", "–", nullptr, "–09/04"},
        {"a blank separator is a real blank", StampSide::Prefix, 1, " ", "_", nullptr,
         "05 03 2009_"},
        {"long date", StampSide::Prefix, 2, ".", "_", nullptr, "Thursday.5.March.2009_"},
        {"day name", StampSide::Prefix, 8, ".", "_", nullptr, "Thursday_"},
        {"month name", StampSide::Prefix, 9, ".", "_", nullptr, "March_"},
        {"month name and year", StampSide::Prefix, 11, ".", "_", nullptr, "March.2009_"},
        {"other long dates keep the positions", StampSide::Prefix, 2, ".", "_",
         "Thursday, March 5, 2009", "Thursday.March.5,.2009_"},
        {"other long date, month name", StampSide::Prefix, 9, ".", "_", "Thursday, March 5, 2009",
         "5,_"},
        {"other long date, month name and year", StampSide::Prefix, 11, ".", "_",
         "Thursday, March 5, 2009", "5,.2009_"},
        {"a long date of fewer words gives empty words", StampSide::Prefix, 2, ".", "_", "Thursday",
         "Thursday..._"},
        {"no month word at all", StampSide::Suffix, 9, ".", "–", "5.3.2009", "–"},
        {"an empty long date", StampSide::Prefix, 11, ".", "_", "", "._"},
    };
    for (const auto& c : cases) {
        const QString longDate = c.longDate ? QString::fromUtf8(c.longDate) : LongDate;
        const DateMenuEffect effect =
            DateMenuChanged(c.side, c.row, QString::fromUtf8(c.dateSeparator),
                            QString::fromUtf8(c.outerSeparator), Moment, longDate);
        EXPECT_EQ(effect.stampLabel, QString::fromUtf8(c.label)) << c.fault;
    }
}

// Rows 3, 7, 10 and 12, and numbers outside the menu, change neither the date separator nor the
// label, yet they enable the placement. Row 0 disables both controls and empties the label.
TEST(FieldRules, TheDateMenuRowEnablesItsSeparators) {
    struct Row {
        int row;
        bool placement;
        std::optional<bool> dateSeparator; // nullopt: left as it was
        std::optional<QString> label;      // nullopt: left as it was
    };
    const QString stamp = QStringLiteral("stamp"); // any stamp text
    // In the label column {} means no value, so the label is left alone, while QString() is a
    // value that empties it. Row 0 needs the second.
    const Row rows[] = {
        {0, false, false, QString()}, {1, true, true, stamp},
        {2, true, true, stamp},       {3, true, {}, {}},
        {4, true, false, stamp},      {5, true, false, stamp},
        {6, true, false, stamp},      {7, true, {}, {}},
        {8, true, false, stamp},      {9, true, false, stamp},
        {10, true, {}, {}},           {11, true, true, stamp},
        {12, true, {}, {}},           {13, true, false, stamp},
        {14, true, true, stamp},      {15, true, true, stamp},
        {-1, true, {}, {}},           {16, true, {}, {}},
    };
    for (const Row& r : rows) {
        const DateMenuEffect effect =
            DateMenuChanged(StampSide::Prefix, r.row, "_", "-", Moment, LongDate);
        EXPECT_EQ(effect.placementEnabled, r.placement) << "row " << r.row;
        EXPECT_EQ(effect.dateSeparatorEnabled, r.dateSeparator) << "row " << r.row;
        // Compares only whether a label is set, since the wording is checked in the test before;
        // the table's "stamp" is never compared as text.
        EXPECT_EQ(effect.stampLabel.has_value(), r.label.has_value()) << "row " << r.row;
        if (r.label && !r.label->isEmpty()) {
            EXPECT_FALSE(effect.stampLabel->isEmpty()) << "row " << r.row;
        }
    }
    // The loop does not look at the text of row 0 and uses the prefix side only. Here the outer
    // separator "-" must not turn up in the suffix label.
    EXPECT_EQ(DateMenuChanged(StampSide::Suffix, 0, "_", "-", Moment, LongDate).stampLabel,
              QString())
        << "row 0 adds no separator";
}

} // namespace
