#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace naming {

// What a rename mode does to a file's name. The numbers are the rows of the
// settings window's rename menu, which presets store as decimal text.
enum class RenameRule {
    IndexPrefixSuffix,  // 0
    AddPrefixAndSuffix, // 2
    AddPrefix,          // 3
    AddSuffix,          // 4
    RandomPrefix,       // 5
    RandomSuffix,       // 6
    FindAndReplace,     // 8
    NewExtension,       // 10
    Lowercase,          // 12
    Uppercase,          // 13
    Titlecase,          // 14
    TruncateLeft,       // 16
    TruncateRight,      // 17
    RomanIndex,         // 19
    RomanPrefixSuffix,  // 20
    InsertAtPosition,   // 22
    NameList,           // 24
};

struct RenameModeRow {
    int number;
    const char* caption;            // "-" for the menu's separator lines
    std::optional<RenameRule> rule; // none for separator lines
};

// The rename menu's 23 rows as laid out (0 to 22), in menu order.
inline constexpr int RenameMenuRowCount = 23;
inline constexpr std::array<RenameModeRow, RenameMenuRowCount> RenameMenuRows = {{
    {0, "New name with Index, Prefix and Suffix", RenameRule::IndexPrefixSuffix},
    {1, "-", std::nullopt},
    {2, "Add Prefix and Suffix", RenameRule::AddPrefixAndSuffix},
    {3, "Add Prefix", RenameRule::AddPrefix},
    {4, "Add Suffix", RenameRule::AddSuffix},
    {5, "Add a Random number as Prefix", RenameRule::RandomPrefix},
    {6, "Add a Random number as Suffix", RenameRule::RandomSuffix},
    {7, "-", std::nullopt},
    {8, "Find String and Replace it", RenameRule::FindAndReplace},
    {9, "-", std::nullopt},
    {10, "Change only the File-Extension", RenameRule::NewExtension},
    {11, "-", std::nullopt},
    {12, "Convert all Characters to Lowercase", RenameRule::Lowercase},
    {13, "Convert all Characters to Uppercase", RenameRule::Uppercase},
    {14, "Convert all Characters to Titlecase", RenameRule::Titlecase},
    {15, "-", std::nullopt},
    {16, "Truncate a piece of the file name from left", RenameRule::TruncateLeft},
    {17, "Truncate a piece of the file name from right", RenameRule::TruncateRight},
    {18, "-", std::nullopt},
    {19, "Roman Numerals Index, Prefix and Suffix", RenameRule::RomanIndex},
    {20, "Add Roman Numerals as Prefix and Suffix", RenameRule::RomanPrefixSuffix},
    {21, "-", std::nullopt},
    {22, "Add a String after letter position...", RenameRule::InsertAtPosition},
}};

// The rows the settings window adds below the laid-out ones, so that a preset
// in the name list mode shows its mode there: a separator line and mode 24.
inline constexpr int NameListModeNumber = 24;
inline constexpr std::array<RenameModeRow, 2> NameListModeRows = {{
    {23, "-", std::nullopt},
    {NameListModeNumber, "New names from a Name List File ...", RenameRule::NameList},
}};
// Every row there is, laid out or added.
inline constexpr std::array<std::span<const RenameModeRow>, 2> RenameModeTables = {
    RenameMenuRows, NameListModeRows};

QStringList renameMenuCaptions();

// Every row of the rename menu there is, laid out or added, in menu order.
template <class Visit> constexpr bool anyModeRow(Visit visit) {
    for (std::span<const RenameModeRow> rows : RenameModeTables)
        for (const RenameModeRow& row : rows)
            if (visit(row))
                return true;
    return false;
}

// The highest number a stored mode may have; beyond it no row, mode or not.
inline constexpr int HighestRenameModeNumber = [] {
    int highest = 0;
    anyModeRow([&](const RenameModeRow& row) {
        highest = std::max(highest, row.number);
        return false;
    });
    return highest;
}();

// The rules of the modes, in menu order: what every table over the modes
// must cover once.
inline constexpr std::size_t RenameRuleCount = [] {
    std::size_t count = 0;
    anyModeRow([&](const RenameModeRow& row) {
        count += row.rule ? 1 : 0;
        return false;
    });
    return count;
}();
inline constexpr std::array<RenameRule, RenameRuleCount> RenameRules = [] {
    std::array<RenameRule, RenameRuleCount> rules{};
    std::size_t next = 0;
    anyModeRow([&](const RenameModeRow& row) {
        if (row.rule)
            rules[next++] = *row.rule;
        return false;
    });
    return rules;
}();

// The number of the mode that applies the rule; -1 for none.
constexpr int renameModeNumber(RenameRule rule) {
    int number = -1;
    anyModeRow([&](const RenameModeRow& row) {
        if (row.rule == rule)
            number = row.number;
        return row.rule == rule;
    });
    return number;
}

// The numeric value of a stored mode text, the way every mode test reads it.
double renameModeValue(const QString& modeText);
// The rule a stored mode text selects: its numeric value must equal a mode
// number exactly ("5.0" is mode 5, "5.5" is none). Separator rows, 23 and any
// other number select none.
std::optional<RenameRule> renameRule(const QString& modeText);

// The index mode's last index is shown and saved only when the stored text is
// exactly "0"; "00" names the index mode for naming but not for this.
bool isIndexModeText(const QString& modeText);

// Modes 0, 2, 3 and 4: the ones whose names carry the prefix and suffix texts
// with their date and time stamps.
bool usesPrefixSuffixStamps(RenameRule rule);
// Modes 5 and 6.
bool usesRandomNumber(RenameRule rule);
// Modes 0, 2, 3 and 4 and every value that names no rule: the pattern preview
// carries the last index into the start number for these.
bool previewCarriesLastIndex(const std::optional<RenameRule>& rule);

} // namespace naming
