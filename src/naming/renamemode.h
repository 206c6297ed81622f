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

// What each mode does: the job's name of a file, the preview line and the
// live example (naming/moderules.h), one rule per mode, written in
// naming/moderules.cpp.
struct ModeRule;
namespace rules {
extern const ModeRule IndexPrefixSuffix;
extern const ModeRule AddPrefixAndSuffix;
extern const ModeRule AddPrefix;
extern const ModeRule AddSuffix;
extern const ModeRule RandomPrefix;
extern const ModeRule RandomSuffix;
extern const ModeRule FindAndReplace;
extern const ModeRule NewExtension;
extern const ModeRule Lowercase;
extern const ModeRule Uppercase;
extern const ModeRule Titlecase;
extern const ModeRule TruncateLeft;
extern const ModeRule TruncateRight;
extern const ModeRule RomanIndex;
extern const ModeRule RomanPrefixSuffix;
extern const ModeRule InsertAtPosition;
extern const ModeRule NameList;
} // namespace rules

// A row of the rename menu: a mode, or a separator line that names none.
// The settings window lays out each mode's panel by its rule
// (settings/settingsforms.cpp).
struct RenameModeRow {
    int number;
    const char* caption;                 // "-" for the menu's separator lines
    std::optional<RenameRule> rule = {}; // none for separator lines
    const ModeRule* does = nullptr;      // what the rule does; none for separator lines
};

// The rename menu's 23 rows as laid out (0 to 22), in menu order.
inline constexpr int RenameMenuRowCount = 23;
// clang-format off
inline constexpr std::array<RenameModeRow, RenameMenuRowCount> RenameMenuRows = {{
    {0,  "New name with Index, Prefix and Suffix",       RenameRule::IndexPrefixSuffix,  &rules::IndexPrefixSuffix},
    {1,  "-"},
    {2,  "Add Prefix and Suffix",                        RenameRule::AddPrefixAndSuffix, &rules::AddPrefixAndSuffix},
    {3,  "Add Prefix",                                   RenameRule::AddPrefix,          &rules::AddPrefix},
    {4,  "Add Suffix",                                   RenameRule::AddSuffix,          &rules::AddSuffix},
    {5,  "Add a Random number as Prefix",                RenameRule::RandomPrefix,       &rules::RandomPrefix},
    {6,  "Add a Random number as Suffix",                RenameRule::RandomSuffix,       &rules::RandomSuffix},
    {7,  "-"},
    {8,  "Find String and Replace it",                   RenameRule::FindAndReplace,     &rules::FindAndReplace},
    {9,  "-"},
    {10, "Change only the File-Extension",               RenameRule::NewExtension,       &rules::NewExtension},
    {11, "-"},
    {12, "Convert all Characters to Lowercase",          RenameRule::Lowercase,          &rules::Lowercase},
    {13, "Convert all Characters to Uppercase",          RenameRule::Uppercase,          &rules::Uppercase},
    {14, "Convert all Characters to Titlecase",          RenameRule::Titlecase,          &rules::Titlecase},
    {15, "-"},
    {16, "Truncate a piece of the file name from left",  RenameRule::TruncateLeft,       &rules::TruncateLeft},
    {17, "Truncate a piece of the file name from right", RenameRule::TruncateRight,      &rules::TruncateRight},
    {18, "-"},
    {19, "Roman Numerals Index, Prefix and Suffix",      RenameRule::RomanIndex,         &rules::RomanIndex},
    {20, "Add Roman Numerals as Prefix and Suffix",      RenameRule::RomanPrefixSuffix,  &rules::RomanPrefixSuffix},
    {21, "-"},
    {22, "Add a String after letter position...",        RenameRule::InsertAtPosition,   &rules::InsertAtPosition},
}};
// clang-format on

// The rows the settings window adds below the laid-out ones, so that a preset
// in the name list mode shows its mode there: a separator line and mode 24.
inline constexpr int NameListModeNumber = 24;
// clang-format off
inline constexpr auto NameListModeRows = std::to_array<RenameModeRow>({
    {23,                 "-"},
    {NameListModeNumber, "New names from a Name List File ...", RenameRule::NameList, &rules::NameList},
});
// clang-format on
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

// Each mode's rule by its RenameRule's value, found without a search. The
// values run from 0, one per mode.
inline constexpr std::array<const ModeRule*, RenameRuleCount> RuleOfValue = [] {
    std::array<const ModeRule*, RenameRuleCount> byValue{};
    anyModeRow([&](const RenameModeRow& row) {
        if (row.rule)
            byValue[static_cast<std::size_t>(*row.rule)] = row.does;
        return false;
    });
    return byValue;
}();
// Whether each RenameRule has exactly one row. That each row also points at
// a rule of its own is checked where the rules are whole (moderules.cpp).
constexpr bool oneRowPerRule() {
    std::array<int, RenameRuleCount> rows{};
    bool inRange = true;
    anyModeRow([&](const RenameModeRow& row) {
        if (row.rule) {
            const auto value = static_cast<std::size_t>(*row.rule);
            inRange = inRange && value < RenameRuleCount;
            if (inRange)
                ++rows[value];
        }
        return false;
    });
    return inRange && std::ranges::all_of(rows, [](int n) { return n == 1; });
}
static_assert(oneRowPerRule(), "one row per RenameRule, their values running from 0");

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

// The modes whose names carry the prefix and suffix texts with their date and
// time stamps (0, 2, 3 and 4): those whose rule has a stamped form.
bool usesPrefixSuffixStamps(RenameRule rule);
// The modes whose rule draws a number for each name (5 and 6).
bool usesRandomNumber(RenameRule rule);
// The prefix and suffix modes and every value that names no rule: the
// pattern preview carries the last index into the start number for these.
bool previewCarriesLastIndex(const std::optional<RenameRule>& rule);

} // namespace naming
