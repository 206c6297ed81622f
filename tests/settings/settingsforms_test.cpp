/*
 * Checks, with tables of cases for the most part, how the settings fields' texts turn into
 * numbers, modes, formats and separators, and which panels belong to a mode. Reading a plain
 * number is lenient: Number cuts a fraction and ignores trailing letters. LoadedMode is strict
 * about numbers and answers with no value where the number is not a mode. ModeLayoutFor takes a
 * row and gives its panels, positions and explanation, or null for a row that is no mode. The
 * tests call free functions and open no window.
 */
#include "settings/settingsforms.h"

#include "naming/renamemode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settingsforms;

TEST(SettingsForms, NumbersAsTheFieldsShowThem) {
    struct Case {
        const char* fault;
        int32_t value;
        // The mask's length is the least number of digits, and a minus sign is not counted among
        // them: -5 under "00" becomes "-05", three characters long.
        const char* mask;
        const char* decimal;
        // Differs from the plain decimal for 0 alone, which becomes an empty text.
        const char* zeroAsEmpty;
        const char* formatted;
    };
    const Case cases[] = {
        {"zero shows in decimal, empty where zero means none", 0, "00", "0", "", "00"},
        {"a short number is padded to the mask", 1, "00", "1", "1", "01"},
        {"a long number keeps its digits", 1234, "00", "1234", "1234", "1234"},
        {"a wider mask pads more", 7, "000", "7", "7", "007"},
        {"negatives keep their sign", -5, "00", "-5", "-5", "-05"},
        {"an empty mask formats as plain decimal", 42, "", "42", "42", "42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decimal(c.value), c.decimal) << c.fault;
        EXPECT_EQ(ZeroAsEmpty(c.value), c.zeroAsEmpty) << c.fault;
        EXPECT_EQ(Formatted(c.value, c.mask), c.formatted) << c.fault;
    }
}

TEST(SettingsForms, TextsReadAsNumbers) {
    struct Case {
        const char* fault;
        const char* text;
        int32_t number;
    };
    // The saturated value is the largest int32_t, so a text of twenty nines still gives a positive
    // number.
    const Case cases[] = {
        {"an empty field reads as 0", "", 0},
        {"leading zeros are digits", "007", 7},
        {"a number beyond 32 bits saturates instead of wrapping", "99999999999999999999",
         2147483647},
        {"trailing letters are ignored", "12abc", 12},
        {"a fraction is cut", "3.9", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.text), c.number) << c.fault;
    EXPECT_EQ(ModeRow(""), 0) << "an empty mode text is the first mode";
    // A mode number written as decimal text must come back unchanged, here for the mode that the
    // menu's layout lacks.
    EXPECT_EQ(ModeRow(QString::number(naming::NameListModeNumber)), naming::NameListModeNumber);
    EXPECT_EQ(RowAsText(-1), "-1") << "a menu without a row stores what it reports";
}

TEST(SettingsForms, ALoadedPresetShowsOnlyAModeItsTextNamesExactly) {
    struct Case {
        const char* fault;
        const char* text;
        // No value is kept apart from 0, because 0 is itself a mode: an empty text gives 0, while
        // the separator row "1" gives no value.
        std::optional<int32_t> mode;
    };
    // These strings must outlive the table below, which keeps only the pointers from c_str().
    const std::string nameList = std::to_string(naming::NameListModeNumber);
    // Rows count from 0, so the number of rows is also the first number after the last row.
    const std::string afterTheLayout = std::to_string(naming::RenameMenuRows.size());
    const std::string beyond = std::to_string(naming::HighestRenameModeNumber + 1);
    // 4294967298 is 2^32 + 2. Cut to 32 bits it would become 2, which is a mode, so the range has
    // to be checked before the number is narrowed.
    const Case cases[] = {
        {"a mode", "8", 8},
        {"the last mode, which the menu's layout lacks", nameList.c_str(),
         naming::NameListModeNumber},
        {"an empty text reads as mode 0", "", 0},
        {"a text without a number reads as mode 0", "abc", 0},
        {"a separator row is no mode", "1", std::nullopt},
        {"another separator row", "7", std::nullopt},
        {"the row after the last layout row is no mode", afterTheLayout.c_str(), std::nullopt},
        {"beyond the modes", beyond.c_str(), std::nullopt},
        {"negative", "-2", std::nullopt},
        {"a fraction is no mode, though it rounds to one", "2.5", std::nullopt},
        {"a fraction just off a mode", "4.0001", std::nullopt},
        {"a huge number must not wrap to a mode", "4294967298", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadedMode(c.text), c.mode) << c.fault;
    }
}

TEST(SettingsForms, TheNumberFormatFollowsTheFieldsLength) {
    EXPECT_EQ(NumberFormat("01", ""), "00");
    // One zero stands for each character of the field, and the old format gives way: four digits
    // turn "00" into "0000".
    EXPECT_EQ(NumberFormat("1234", "00"), "0000");
    EXPECT_EQ(NumberFormat("", "000"), "000") << "an empty field keeps the format";
}

TEST(SettingsForms, SeparatorsAndSpacesAsStored) {
    struct Case {
        const char* shown;
        const char* separator;
    };
    const Case cases[] = {
        {"_", "_"},   {"/", "/"}, {"\u2013", "-"}, // the en dash is stored as a hyphen
        {" ", " "}, // the preset file writes it as the white-space token
        {"  ", "  "}, {"", ""},   {"a b", "a b"},
    };
    for (const Case& c : cases) {
        // Both sides are decoded from UTF-8, since the en dash takes several bytes and must arrive
        // as one character.
        EXPECT_EQ(SeparatorText(QString::fromUtf8(c.shown)), QString::fromUtf8(c.separator))
            << c.shown;
    }
    // The table above does not walk SeparatorShown, so an entry added or removed there would be
    // noticed only by this count.
    EXPECT_EQ(SeparatorShown.size(), 6u);
}

TEST(SettingsForms, RandomBoundsAreOrderedByValueAndKeptAsTyped) {
    struct Case {
        const char* fault;
        const char* lower;
        const char* upper;
        const char* storedLower;
        const char* storedUpper;
    };
    const Case cases[] = {
        {"ordered bounds stay", "1", "99", "1", "99"},
        {"swapped bounds are exchanged", "500", "20", "20", "500"},
        {"equal values keep their leading zeros unexchanged", "010", "10", "010", "10"},
        {"an empty upper bound reads as 0 and is exchanged", "7", "", "", "7"},
    };
    for (const Case& c : cases) {
        // The bounds come back as the typed texts, not as numbers printed again. "010" keeps its
        // zero, and an empty upper bound moves to the lower place still empty, although it counts
        // as 0 in the comparison.
        const auto [lower, upper] = RandomBounds(c.lower, c.upper);
        EXPECT_EQ(lower, c.storedLower) << c.fault;
        EXPECT_EQ(upper, c.storedUpper) << c.fault;
    }
}

TEST(SettingsForms, EachModeShowsItsPanels) {
    struct Case {
        int row;
        std::vector<ModePanel> panels;
        // A top of -1 means that the mode does not show that panel: row 3 has its prefix at 142
        // and no suffix, row 4 the reverse.
        int prefixTop;
        int suffixTop;
    };
    const Case cases[] = {
        {0, {ModePanel::Index, ModePanel::Prefix, ModePanel::Suffix}, 142, 198},
        {2, {ModePanel::Prefix, ModePanel::Suffix}, 102, 178},
        {3, {ModePanel::Prefix}, 142, -1},
        {4, {ModePanel::Suffix}, -1, 142},
        {5, {ModePanel::RandomPrefix}, -1, -1},
        {6, {ModePanel::RandomSuffix}, -1, -1},
        {8, {ModePanel::Replace}, -1, -1},
        {10, {ModePanel::Extension}, -1, -1},
        {13, {ModePanel::Case}, -1, -1},
        {17, {ModePanel::Truncate}, -1, -1},
        {19, {ModePanel::RomanIndex}, -1, -1},
        {20, {ModePanel::RomanAffixes}, -1, -1},
        {22, {ModePanel::Insert}, -1, -1},
        {naming::NameListModeNumber, {ModePanel::NameList}, -1, -1},
    };
    for (const Case& c : cases) {
        const ModeLayout* mode = ModeLayoutFor(c.row);
        // Ends the test on null, as the lines below read through the pointer.
        ASSERT_NE(mode, nullptr) << c.row;
        // Only the first panelCount entries of panels are compared, and their order counts: row 0
        // must list Index, Prefix and Suffix in that sequence.
        EXPECT_EQ(
            std::vector<ModePanel>(mode->panels.begin(), mode->panels.begin() + mode->panelCount),
            c.panels)
            << c.row;
        EXPECT_EQ(mode->prefixTop, c.prefixTop) << c.row;
        EXPECT_EQ(mode->suffixTop, c.suffixTop) << c.row;
    }
    // The numbers between modes are refused like those outside the range. 1 and 7 are the
    // separator rows that LoadedMode turns down as well.
    for (int row : {-1, 1, 7, 9, 11, 15, 18, 21, naming::NameListModeRows.front().number,
                    naming::HighestRenameModeNumber + 1})
        EXPECT_EQ(ModeLayoutFor(row), nullptr) << "row " << row << " is no mode";
    // Rows 12 and 16 are absent from the table above. Their explanations are C strings, so the
    // characters are compared and not the pointers.
    EXPECT_STREQ(ModeLayoutFor(12)->explanation,
                 "All characters of each word will be converted to lowercase.");
    EXPECT_STREQ(ModeLayoutFor(16)->explanation, "Characters from left.");
}

} // namespace
