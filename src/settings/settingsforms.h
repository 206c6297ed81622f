#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

// How values travel between the settings record and the settings window's
// controls, and which mode panels each rename mode shows. Pure functions of
// their inputs, so the window's fill and store steps stay one line each.
namespace settingsforms {

// Decimal text of the number, "-" for negatives.
QString Decimal(int32_t value);
// The empty text for 0, else Decimal.
QString ZeroAsEmpty(int32_t value);
// The number with at least as many digits as the mask has zeros ("00": 1
// gives "01", 123 gives "123").
QString Formatted(int32_t value, const QString& mask);
// The number a field's text reads as (an empty text is 0), saturated to 32
// bits.
int32_t Number(const QString& text);
// The rename menu's row from the stored mode text (an empty text is row 0).
int32_t ModeRow(const QString& modeText);
// The rename mode that loading a preset shows for its stored mode text: the
// text read as a number (an empty or non-numeric text reads as 0) when that
// number is exactly a mode; none for a separator row, a fraction or a
// number beyond the modes.
std::optional<int32_t> LoadedMode(const QString& modeText);
// The stored mode text of a rename menu row.
QString RowAsText(int32_t row);
// One "0" per character of the first-number field; an empty text keeps the
// format as it was.
QString NumberFormat(const QString& fieldText, const QString& current);

// The separator menus' rows as they are shown and as they are stored.
inline constexpr int SeparatorRowCount = 6;
inline constexpr std::array<const char*, SeparatorRowCount> SeparatorShown = {"_",      "/", ".",
                                                                              "\u2013", ",", " "};
// The stored text of a separator row's shown text: the en dash as a hyphen,
// anything else as shown.
QString SeparatorText(const QString& shown);

// The random bounds as typed, lower first, swapped when the upper one reads
// as the smaller number.
std::pair<QString, QString> RandomBounds(const QString& lower, const QString& upper);

// The thirteen mode panels of the "File Name" tab.
enum class ModePanel {
    Index,
    Prefix,
    Suffix,
    RandomPrefix,
    RandomSuffix,
    Replace,
    Extension,
    Case,
    Truncate,
    RomanIndex,
    RomanAffixes,
    Insert,
    NameList
};
inline constexpr int ModePanelCount = 13;

// Which explanation label a mode writes, if any.
enum class Explanation { None, Case, Truncate };

// What one rename mode shows: its panels in the order they are shown, the
// tops of the prefix and suffix panels it moves (-1: not moved), and the
// explanation text it writes.
struct ModeLayout {
    int row;
    std::array<ModePanel, 3> panels;
    int panelCount;
    int prefixTop = -1;
    int suffixTop = -1;
    Explanation explanationLabel = Explanation::None;
    const char* explanation = nullptr;

    bool shows(ModePanel panel) const;
    // The panels it shows, in the order they are shown.
    std::span<const ModePanel> shown() const;
};

// The layout of a rename menu row, or nullptr for a row that is no mode
// (separators, row 23, -1, beyond 24).
const ModeLayout* ModeLayoutFor(int row);

} // namespace settingsforms
