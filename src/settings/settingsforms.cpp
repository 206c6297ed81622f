/*
 * Converts between stored values and the texts the controls show, and looks up which panels a
 * rename mode has. Number, ModeRow and LoadedMode all read text through fw::Val, but only
 * LoadedMode checks the result, by asking ModeLayoutFor. The modes live in one constant table that
 * is checked at compile time.
 */
#include "settings/settingsforms.h"

#include "naming/renamemode.h"

#include "framework/core/strings.h"

#include <algorithm>
#include <cmath>

namespace settingsforms {

QString Decimal(int32_t value) {
    return fw::Str(static_cast<int64_t>(value));
}

QString ZeroAsEmpty(int32_t value) {
    return value == 0 ? QString() : Decimal(value);
}

QString Formatted(int32_t value, const QString& mask) {
    return fw::Format(value, mask);
}

int32_t Number(const QString& text) {
    return fw::CInt32(fw::Val(text));
}

int32_t ModeRow(const QString& modeText) {
    return Number(modeText);
}

std::optional<int32_t> LoadedMode(const QString& modeText) {
    const double value = fw::Val(modeText);
    // The negated range test also refuses a NaN. It must come before the cast, since converting a
    // double beyond int32_t's range is undefined. "2.5" is refused because its floor is 2.
    if (!(value >= 0 && value <= naming::HighestRenameModeNumber) || value != std::floor(value))
        return std::nullopt;
    const auto mode = static_cast<int32_t>(value);
    if (!ModeLayoutFor(mode))
        return std::nullopt;
    return mode;
}

QString RowAsText(int32_t row) {
    return Decimal(row);
}

QString NumberFormat(const QString& fieldText, const QString& current) {
    if (fieldText.isEmpty())
        return current;
    // Only the length counts, so leading zeros are kept: "007" gives "000", and 12 then shows as
    // "012".
    return QString(fieldText.size(), u'0');
}

QString SeparatorText(const QString& shown) {
    if (shown == QStringLiteral("\u2013"))
        return QStringLiteral("-");
    return shown;
}

std::pair<QString, QString> RandomBounds(const QString& lower, const QString& upper) {
    // Compares numbers but returns the texts untouched: "10" and "9" come back as "9" and "10".
    // Equal numbers keep their order.
    if (fw::Val(upper) < fw::Val(lower))
        return {upper, lower};
    return {lower, upper};
}

bool ModeLayout::shows(ModePanel panel) const {
    // Searches shown() and not the whole array: unused slots are zero-initialized, which is Index,
    // so a mode with only {Prefix} would otherwise seem to show Index too.
    return std::ranges::find(shown(), panel) != shown().end();
}

std::span<const ModePanel> ModeLayout::shown() const {
    return std::span(panels).first(size_t(panelCount));
}

namespace {

using enum ModePanel;
using R = naming::RenameRule;

constexpr int mode(R rule) {
    return naming::renameModeNumber(rule);
}

// clang-format off
constexpr ModeLayout Modes[] = {
    {mode(R::IndexPrefixSuffix),    {Index, Prefix, Suffix}, 3, 142, 198},
    {mode(R::AddPrefixAndSuffix),   {Prefix, Suffix},       2, 102, 178},
    {mode(R::AddPrefix),            {Prefix},               1, 142},
    {mode(R::AddSuffix),            {Suffix},               1, -1, 142},
    {mode(R::RandomPrefix),         {RandomPrefix},         1},
    {mode(R::RandomSuffix),         {RandomSuffix},         1},
    {mode(R::FindAndReplace),       {Replace},              1},
    {mode(R::NewExtension),         {Extension},            1},
    {mode(R::Lowercase),            {Case},                 1, -1, -1, Explanation::Case,
     "All characters of each word will be converted to lowercase."},
    {mode(R::Uppercase),            {Case},                 1, -1, -1, Explanation::Case,
     "All characters of each word will be converted to uppercase."},
    {mode(R::Titlecase),            {Case},                 1, -1, -1, Explanation::Case,
     "Sets the first letter of each word to uppercase."},
    {mode(R::TruncateLeft),         {Truncate},             1, -1, -1, Explanation::Truncate,
     "Characters from left."},
    {mode(R::TruncateRight),        {Truncate},             1, -1, -1, Explanation::Truncate,
     "Characters from right."},
    {mode(R::RomanIndex),           {RomanIndex},           1},
    {mode(R::RomanPrefixSuffix),    {RomanAffixes},         1},
    {mode(R::InsertAtPosition),     {Insert},               1},
    {mode(R::NameList),             {NameList},             1},
};
// clang-format on

constexpr bool hasLayout(naming::RenameRule rule) {
    // Exactly one row: 0 means a rule without a layout, 2 a duplicate whose second row
    // ModeLayoutFor would never reach.
    return std::count_if(std::begin(Modes), std::end(Modes),
                         [&](const ModeLayout& m) { return m.row == mode(rule); }) == 1;
}
static_assert(std::ranges::all_of(naming::RenameRules, hasLayout),
              "every rename mode shows its panels, once");

} // namespace

// The pointer leads into the constant table, so it stays valid and is not the caller's to delete.
const ModeLayout* ModeLayoutFor(int row) {
    for (const ModeLayout& mode : Modes) {
        if (mode.row == row)
            return &mode;
    }
    return nullptr;
}

} // namespace settingsforms
